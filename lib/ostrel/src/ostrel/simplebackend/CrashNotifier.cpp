#include "ostrel/simplebackend/CrashNotifier.h"

#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/tracking/EventTracker.h"

namespace ostrel::simplebackend {

CrashNotifier::CrashNotifier(std::shared_ptr<IDeviceInfo> deviceInfo_, TrackerLookup tracker_)
    : deviceInfo(std::move(deviceInfo_))
    , tracker(std::move(tracker_))
{
}

Petition CrashNotifier::notify(
    const CrashDescription& description, std::function<void(const Error&)> callback)
{
    std::shared_ptr<EventTracker> target = tracker ? tracker() : nullptr;
    if (!target)
        return makeShutdownPetition();
    auto* mobile = new AttrDictionary();
    mobile->setString("type", description.fatal ? "1" : "0");
    mobile->setString("uuid", description.uuid);
    mobile->setLong("crash_timestamp", description.timestamp);
    mobile->setBool("rooted", deviceInfo ? deviceInfo->isRooted() : false);
    mobile->setString("crash_build_id", description.buildId);
    mobile->setString("subtype", description.subtype);
    auto* error = new AttrDictionary();
    error->set("mobile", mobile);
    AttrDictionary data;
    data.set("error", error);
    Petition petition;
    petition.markRunning();
    target->track("errors.mobile_crash_triggered", data,
        [petition, callback = std::move(callback)](const Error& result) mutable {
            if (callback && petition.isPending())
                callback(result);
            petition.finish();
        });
    return petition;
}

Petition CrashNotifier::report(const CrashReportEntry& entry, std::function<void()> done)
{
    return notify(CrashDescription::fromEntry(entry), [done = std::move(done)](const Error& result) {
        if (!result.isError() && done)
            done();
    });
}

} // namespace ostrel::simplebackend
