#pragma once

#include "ostrel/signal/SignalConnection.h"

#include <memory>

namespace ostrel {

class IUserDefaults;

// Tells why the previous run ended. Part of that: the marker "ostrel_app_playing_videoad"
// is true exactly while a video advertisement plays, and each change is flushed at once,
// so a run that dies during an advertisement leaves it true for the next start.
// Main thread.
class AppQuitReasonDetector {
public:
    static constexpr const char* kPlayingVideoAdKey = "ostrel_app_playing_videoad";
    static constexpr int kSignalPriority = 200;

    // Reads the marker the previous run left and listens to the video-ad signals.
    void setup(std::shared_ptr<IUserDefaults> defaults);
    // The previous run ended while an advertisement played.
    bool previousRunEndedInVideoAd() const { return endedInVideoAd; }

private:
    void setPlayingVideoAd(bool playing);

    std::shared_ptr<IUserDefaults> defaults;
    bool endedInVideoAd = false;
    ScopedSignalConnection willShowConnection;
    ScopedSignalConnection didEndConnection;
};

} // namespace ostrel
