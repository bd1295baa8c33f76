#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

class EventTracker;
class IAttrStorage;
class IDeviceInfo;
class IDispatcher;
class IMarketingTracker;

// Hands the marketing trackers the player's consent, identity, first-install flag and
// the attribution time-out once the game has started, and registers them for
// attribution. Main thread only.
class MarketingAttributionManager : public BaseService<MarketingAttributionManager>, public Service {
public:
    static constexpr const char* kPreviouslyInstalledKey = "ostrel_app_previously_installed_for_marketing";

    MarketingAttributionManager() = default;
    ~MarketingAttributionManager() override;

    // Keeps the services, listens to gameStartedSignal and reads (and on the first run
    // writes) the previously-installed flag in the storage.
    void init(std::shared_ptr<EventTracker> eventTracker, std::shared_ptr<IDispatcher> mainThreadDispatcher,
        std::shared_ptr<IDeviceInfo> deviceInfo, std::shared_ptr<IAttrStorage> storage, bool defaultConsent);

    void addTracker(std::shared_ptr<IMarketingTracker> tracker);
    // The remote tracking-consent setting: "before_install" enables tracking, "never"
    // disables it, anything else leaves the tracker as it is. Without one the trackers
    // get the default consent.
    void setRemoteConsent(std::optional<std::string> value) { remoteConsent = std::move(value); }

    // Seconds; handed to each tracker only when greater than 0. Zero or negative values
    // are stored as given.
    void setAttributionTimeout(int64_t seconds) { attributionTimeout = seconds; }
    int64_t getAttributionTimeout() const { return attributionTimeout; }

    void applyConsent(IMarketingTracker& tracker);
    // With a logged-in user: the consent rule, the first-install flag and the
    // registration, for each tracker in order.
    void applyToTrackers();

    // key -> identifier of each present tracker with a non-empty identifier; a later
    // tracker with the same key replaces an earlier one.
    std::map<std::string, std::string> getMarketingIds() const;

    bool wasPreviouslyInstalled() const { return previouslyInstalled; }
    const std::vector<std::shared_ptr<IMarketingTracker>>& getRegisteredTrackers() const
    {
        return registered;
    }

protected:
    void onShutdown() override;

private:
    std::shared_ptr<EventTracker> eventTracker;
    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IAttrStorage> storage;
    bool defaultConsent = false;
    bool previouslyInstalled = false;
    std::optional<std::string> remoteConsent;
    int64_t attributionTimeout = 0;
    std::vector<std::shared_ptr<IMarketingTracker>> trackers;
    std::vector<std::shared_ptr<IMarketingTracker>> registered;
    ScopedSignalConnection gameStartedConnection;
};

} // namespace ostrel
