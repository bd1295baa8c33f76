#pragma once

#include <memory>
#include <string>

namespace ostrel {

class AttrDictionary;
class EventTracker;

// The analytics events of one kind of ad: "<prefix>" + event name, with the parameters
// "<prefix>provider_id", "<prefix>placement" (nested under the prefix's object) and
// "game.basic.level" (ostrel::hooks::playerLevel). Without an event tracker nothing is
// sent. Main thread.
class AdsProviderTracking {
public:
    AdsProviderTracking(std::string prefix, std::shared_ptr<EventTracker> eventTracker);

    void trackRequest(const std::string& providerId, const std::string& placement);
    // "result" is "error" for state 3, "ok" otherwise; "error_message" always present.
    void trackRequestResult(const std::string& providerId, const std::string& placement, int32_t state,
        const std::string& errorMessage);
    void trackImpression(const std::string& providerId, const std::string& placement);
    void trackImpressionError(
        const std::string& providerId, const std::string& placement, const std::string& errorMessage);
    void trackClosed(const std::string& providerId, const std::string& placement);

    const std::string& getPrefix() const { return prefix; }

protected:
    void send(const std::string& event, const std::string& providerId, const std::string& placement,
        AttrDictionary& parameters);

    const std::string prefix;
    std::shared_ptr<EventTracker> eventTracker;
};

// Interstitial events: prefix "ads_interstitial.".
class InterstitialAdsProviderTracking : public AdsProviderTracking {
public:
    explicit InterstitialAdsProviderTracking(std::shared_ptr<EventTracker> eventTracker)
        : AdsProviderTracking("ads_interstitial.", std::move(eventTracker))
    {
    }
};

// Rewarded-video events: prefix "ads_rewardedvideo.", with "rewarded" besides.
class VideoAdsProviderTracking : public AdsProviderTracking {
public:
    explicit VideoAdsProviderTracking(std::shared_ptr<EventTracker> eventTracker)
        : AdsProviderTracking("ads_rewardedvideo.", std::move(eventTracker))
    {
    }
    void trackRewarded(const std::string& providerId, const std::string& placement);
};

} // namespace ostrel
