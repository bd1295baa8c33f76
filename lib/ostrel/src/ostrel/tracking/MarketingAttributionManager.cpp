#include "ostrel/tracking/MarketingAttributionManager.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/storage/IAttrStorage.h"
#include "ostrel/tracking/IMarketingTracker.h"
#include "ostrel/util/AttrBool.h"
#include "ostrel/util/AttrValue.h"

#include <algorithm>

namespace ostrel {

MarketingAttributionManager::~MarketingAttributionManager()
{
    shutdown();
}

void MarketingAttributionManager::init(std::shared_ptr<EventTracker> eventTracker_,
    std::shared_ptr<IDispatcher> mainThreadDispatcher_, std::shared_ptr<IDeviceInfo> deviceInfo_,
    std::shared_ptr<IAttrStorage> storage_, bool defaultConsent_)
{
    eventTracker = std::move(eventTracker_);
    mainThreadDispatcher = std::move(mainThreadDispatcher_);
    deviceInfo = std::move(deviceInfo_);
    storage = std::move(storage_);
    defaultConsent = defaultConsent_;
    gameStartedConnection = gameStartedSignal.connect([this] { applyToTrackers(); }, 0);
    if (!storage)
        return;
    AttrBool flag(false);
    previouslyInstalled = storage->load(kPreviouslyInstalledKey, flag) && flag.toBool();
    if (!previouslyInstalled)
        storage->save(kPreviouslyInstalledKey, AttrBool(true));
}

void MarketingAttributionManager::addTracker(std::shared_ptr<IMarketingTracker> tracker)
{
    if (tracker)
        trackers.push_back(std::move(tracker));
}

void MarketingAttributionManager::applyConsent(IMarketingTracker& tracker)
{
    if (remoteConsent) {
        if (*remoteConsent == "before_install")
            tracker.setTrackingEnabled(true);
        else if (*remoteConsent == "never")
            tracker.setTrackingEnabled(false);
    } else {
        tracker.setTrackingEnabled(defaultConsent);
    }
    tracker.setUserId(hooks::userId.tryGet().value_or(std::string()));
    if (attributionTimeout > 0)
        tracker.setAttributionTimeout(attributionTimeout);
}

void MarketingAttributionManager::applyToTrackers()
{
    if (hooks::userId.tryGet().value_or(std::string()).empty())
        return;
    for (const auto& tracker : trackers) {
        applyConsent(*tracker);
        tracker->setFirstInstall(!previouslyInstalled);
        if (std::find(registered.begin(), registered.end(), tracker) == registered.end())
            registered.push_back(tracker);
    }
}

void MarketingAttributionManager::onShutdown()
{
    gameStartedConnection.disconnect();
}

std::map<std::string, std::string> MarketingAttributionManager::getMarketingIds() const
{
    std::map<std::string, std::string> ids;
    for (const auto& tracker : trackers) {
        if (!tracker)
            continue;
        std::string id = tracker->getMarketingId();
        if (!id.empty())
            ids[tracker->getMarketingKey()] = std::move(id);
    }
    return ids;
}

} // namespace ostrel
