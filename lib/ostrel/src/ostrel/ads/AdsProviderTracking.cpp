#include "ostrel/ads/AdsProviderTracking.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrDictionary.h"

namespace ostrel {

AdsProviderTracking::AdsProviderTracking(std::string prefix_, std::shared_ptr<EventTracker> eventTracker_)
    : prefix(std::move(prefix_))
    , eventTracker(std::move(eventTracker_))
{
}

void AdsProviderTracking::send(const std::string& event, const std::string& providerId,
    const std::string& placement, AttrDictionary& parameters)
{
    if (!eventTracker)
        return;
    parameters.setIntAtPath("game.basic.level", hooks::playerLevel.tryGet().value_or(0));
    parameters.setStringAtPath(prefix + "provider_id", providerId);
    parameters.setStringAtPath(prefix + "placement", placement);
    eventTracker->track(prefix + event, parameters);
}

void AdsProviderTracking::trackRequest(const std::string& providerId, const std::string& placement)
{
    AttrDictionary parameters;
    send("request", providerId, placement, parameters);
}

void AdsProviderTracking::trackRequestResult(const std::string& providerId, const std::string& placement,
    int32_t state, const std::string& errorMessage)
{
    AttrDictionary parameters;
    parameters.setStringAtPath(prefix + "result", state == 3 ? "error" : "ok");
    parameters.setStringAtPath(prefix + "error_message", errorMessage);
    send("request_result", providerId, placement, parameters);
}

void AdsProviderTracking::trackImpression(const std::string& providerId, const std::string& placement)
{
    AttrDictionary parameters;
    send("impress", providerId, placement, parameters);
}

void AdsProviderTracking::trackImpressionError(
    const std::string& providerId, const std::string& placement, const std::string& errorMessage)
{
    AttrDictionary parameters;
    parameters.setStringAtPath(prefix + "error_message", errorMessage);
    send("impression_error", providerId, placement, parameters);
}

void AdsProviderTracking::trackClosed(const std::string& providerId, const std::string& placement)
{
    AttrDictionary parameters;
    send("closed", providerId, placement, parameters);
}

void VideoAdsProviderTracking::trackRewarded(const std::string& providerId, const std::string& placement)
{
    AttrDictionary parameters;
    send("rewarded", providerId, placement, parameters);
}

} // namespace ostrel
