#pragma once

#include "ostrel/ads/AdStates.h"
#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <string>

namespace ostrel {

// An ad network as the ads service sees it.
class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;
    virtual std::string getProviderId() const = 0;
    virtual bool isEnabled() const = 0;
};

// The rewarded-video side of an ad network. Answers may come on any thread.
class IVideoAdsProvider : public IAdsProvider {
public:
    using LoadCallback = std::function<void(Petition, VideoAd::LoadState)>;
    using ShowCallback = std::function<void(Petition, VideoAd::ShowState)>;
    // The options of a load, passed to the network unchanged.
    struct LoadOptions {
        bool first = false;
        bool second = false;
        int32_t third = 0;
        int32_t fourth = 0;
    };
    virtual bool isVideoReady() const = 0;
    // Loads a video under `petition`; the callback gets the petition and the state.
    virtual Petition loadVideo(Petition petition, LoadCallback callback, const LoadOptions& options) = 0;
    virtual Petition showVideo(Petition petition, ShowCallback callback, const std::string& placement) = 0;
};

} // namespace ostrel
