#pragma once

#include "ostrel/signal/SignalConnection.h"

#include <functional>
#include <memory>

namespace ostrel {

class Scheduler;

// Measures skipped frames: while started, the measurement runs on every scheduler
// update under the key "frame_skip_manager_schedule_update". A game restart stops it.
// Main thread.
class FrameSkipManager {
public:
    static constexpr const char* kUpdateKey = "frame_skip_manager_schedule_update";
    using Measurement = std::function<void(float elapsed)>;

    // Without a scheduler the framework's global one is used.
    explicit FrameSkipManager(Measurement measurement, std::shared_ptr<Scheduler> scheduler = nullptr);
    ~FrameSkipManager();
    FrameSkipManager(const FrameSkipManager&) = delete;
    FrameSkipManager& operator=(const FrameSkipManager&) = delete;

    // Does nothing while started.
    void start();
    void stop();
    bool isStarted() const { return started; }

private:
    std::shared_ptr<Scheduler> getScheduler() const;

    Measurement measurement;
    std::shared_ptr<Scheduler> scheduler;
    bool started = false;
    ScopedSignalConnection resetConnection;
};

} // namespace ostrel
