#pragma once

#include "ostrel/signal/SignalConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class AttrDictionary;
class CrashReporterManager;
class IUserDefaults;

// Notices, when the game has started, that the operating system emptied the cache
// folder since the last launch (see checkCacheMarker) and reports it: the message as a
// breadcrumb to the crash reporter and, when asked, the event "game.cache_cleaned_by_os"
// with no parameters to the event tracker.
// Main thread only: it listens to gameStartedSignal from construction to destruction.
class CacheCleanedService {
public:
    static constexpr const char* kEventName = "game.cache_cleaned_by_os";
    // The event tracker's entry point: event name and parameters.
    using TrackEvent = std::function<void(const std::string&, const AttrDictionary&)>;

    CacheCleanedService(std::shared_ptr<CrashReporterManager> crashReporter, TrackEvent trackEvent,
        bool shouldTrackEvent, std::string message, std::string cacheFolder,
        std::shared_ptr<IUserDefaults> defaults);
    CacheCleanedService(const CacheCleanedService&) = delete;
    CacheCleanedService& operator=(const CacheCleanedService&) = delete;

    // Runs the marker check and reports a cleaning; true when one was found.
    bool onGameStarted();

private:
    std::shared_ptr<CrashReporterManager> crashReporter;
    TrackEvent trackEvent;
    bool shouldTrackEvent;
    std::string message;
    std::string cacheFolder;
    std::shared_ptr<IUserDefaults> defaults;
    ScopedSignalConnection gameStartedConnection;
};

} // namespace ostrel
