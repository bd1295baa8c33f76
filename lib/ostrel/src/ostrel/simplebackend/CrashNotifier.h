#pragma once

#include "ostrel/crash/CrashNotifier.h"
#include "ostrel/crash/ICrashNotifier.h"
#include "ostrel/util/Error.h"

#include <functional>
#include <memory>

namespace ostrel {
class EventTracker;
class IDeviceInfo;
} // namespace ostrel

namespace ostrel::simplebackend {

// The simple backend's crash notice: the event "errors.mobile_crash_triggered" with
// {"error": {"mobile": {"type", "uuid", "crash_timestamp", "rooted", "crash_build_id",
// "subtype"}}}; the callback gets the tracking result. Chosen only when the simple
// backend is on. The tracker is looked up when a notice goes out (it is made after the
// crash reporter).
class CrashNotifier : public ICrashNotifier {
public:
    using TrackerLookup = std::function<std::shared_ptr<EventTracker>()>;

    CrashNotifier(std::shared_ptr<IDeviceInfo> deviceInfo, TrackerLookup tracker);

    Petition notify(const CrashDescription& description, std::function<void(const Error&)> callback);
    // `done` runs only when the event was delivered.
    Petition report(const CrashReportEntry& entry, std::function<void()> done) override;

private:
    std::shared_ptr<IDeviceInfo> deviceInfo;
    TrackerLookup tracker;
};

} // namespace ostrel::simplebackend
