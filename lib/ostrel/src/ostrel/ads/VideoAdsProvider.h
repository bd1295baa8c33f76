#pragma once

#include "ostrel/ads/AdsProviderTracking.h"
#include "ostrel/ads/IAdsProvider.h"
#include "ostrel/dispatch/PetitionRegistry.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class IDispatcher;

// The rewarded-video wrapper: loads and shows videos of a network for the game, tracks
// the standard events and answers on the main thread. Every request it starts belongs
// to its petition registry, and network answers reach the caller only through tasks
// tied to that registry, so cancelling (or destroying) the wrapper drops them.
// Calls come from the main thread; network answers may arrive on any thread.
class VideoAdsProvider {
public:
    using LoadCallback = std::function<void(Petition, VideoAd::LoadState)>;
    using ShowCallback = std::function<void(Petition, VideoAd::ShowState)>;

    VideoAdsProvider(
        std::shared_ptr<IDispatcher> mainThreadDispatcher, std::shared_ptr<EventTracker> eventTracker);
    ~VideoAdsProvider();

    // Answers "loaded" at once (on the main thread) when a video is ready; asks the
    // network when the game allows a video; otherwise answers "failed" without asking.
    Petition loadVideo(std::shared_ptr<IVideoAdsProvider> provider, LoadCallback callback,
        const std::string& context, const std::string& placement,
        const IVideoAdsProvider::LoadOptions& options = {});
    // Shows a ready, allowed video; otherwise answers "failed".
    Petition showVideo(std::shared_ptr<IVideoAdsProvider> provider, ShowCallback callback,
        const std::string& context, const std::string& placement);
    // ostrel::hooks::canLoadVideo answers more than 0 for the context and provider.
    bool isAllowed(const IVideoAdsProvider& provider, const std::string& context) const;
    // Runs the task on the main thread unless the wrapper's requests are cancelled first.
    void postToMainThread(std::function<void()> task);
    // Cancels every request and queued answer.
    void cancelAll() { registry.cancelAll(false); }

    VideoAdsProviderTracking& getTracking() { return tracking; }

private:
    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    VideoAdsProviderTracking tracking;
    PetitionRegistry registry;
};

} // namespace ostrel
