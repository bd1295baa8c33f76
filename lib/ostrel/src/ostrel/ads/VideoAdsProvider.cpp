#include "ostrel/ads/VideoAdsProvider.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/service/Hooks.h"

namespace ostrel {

namespace {

// Ties the network's own petition to the wrapper's, so cancelling the wrapper's
// requests reaches the network; a network that answers with the petition it was given
// is tied already.
void attach(Petition& wrapper, const Petition& network)
{
    if (!network.sameAs(wrapper))
        wrapper.setChild(network);
}

} // namespace

VideoAdsProvider::VideoAdsProvider(
    std::shared_ptr<IDispatcher> mainThreadDispatcher_, std::shared_ptr<EventTracker> eventTracker)
    : mainThreadDispatcher(std::move(mainThreadDispatcher_))
    , tracking(std::move(eventTracker))
{
}

VideoAdsProvider::~VideoAdsProvider()
{
    registry.cancelAll(false);
}

void VideoAdsProvider::postToMainThread(std::function<void()> task)
{
    Petition petition = registry.create();
    if (!mainThreadDispatcher) {
        petition.cancel();
        return;
    }
    petition.setChild(mainThreadDispatcher->dispatch(std::move(task)));
}

bool VideoAdsProvider::isAllowed(const IVideoAdsProvider& provider, const std::string& context) const
{
    if (!hooks::canLoadVideo.isInstalled())
        return false;
    return hooks::canLoadVideo(context, provider.getProviderId()) > 0;
}

Petition VideoAdsProvider::loadVideo(std::shared_ptr<IVideoAdsProvider> provider, LoadCallback callback,
    const std::string& context, const std::string& placement, const IVideoAdsProvider::LoadOptions& options)
{
    Petition result = registry.create();
    result.markRunning();
    if (!provider) {
        result.finish();
        return result;
    }
    const std::string providerId = provider->getProviderId();
    tracking.trackRequest(providerId, placement);
    auto answer = [this, result, callback, providerId, placement](VideoAd::LoadState state) {
        Petition own = result;
        if (!own.isPending())
            return;
        if (callback)
            callback(own, state);
        tracking.trackRequestResult(
            providerId, placement, state, state == VideoAd::LoadFailed ? "not loaded" : "");
        own.finish();
    };
    const bool allowed = isAllowed(*provider, context);
    if (allowed && provider->isVideoReady()) {
        postToMainThread([answer] { answer(VideoAd::Loaded); });
        return result;
    }
    if (!allowed) {
        postToMainThread([answer] { answer(VideoAd::LoadFailed); });
        return result;
    }
    // The network answers on its own thread: the answer is relayed to the main thread,
    // and dropped when the caller cancelled meanwhile.
    Petition network = registry.create();
    auto relay = [this, answer](Petition answered, VideoAd::LoadState state) {
        if (!answered.isPending())
            return;
        postToMainThread([answer, state] { answer(state); });
    };
    attach(network, provider->loadVideo(network, relay, options));
    return result;
}

Petition VideoAdsProvider::showVideo(std::shared_ptr<IVideoAdsProvider> provider, ShowCallback callback,
    const std::string& context, const std::string& placement)
{
    Petition result = registry.create();
    result.markRunning();
    if (!provider) {
        result.finish();
        return result;
    }
    const std::string providerId = provider->getProviderId();
    tracking.trackImpression(providerId, placement);
    auto answer = [this, result, callback, providerId, placement](VideoAd::ShowState state) {
        Petition own = result;
        if (!own.isPending())
            return;
        if (callback)
            callback(own, state);
        if (state == VideoAd::ShowFailed)
            tracking.trackImpressionError(providerId, placement, "not shown");
        else if (state == VideoAd::Rewarded)
            tracking.trackRewarded(providerId, placement);
        own.finish();
    };
    if (!isAllowed(*provider, context) || !provider->isVideoReady()) {
        postToMainThread([answer] { answer(VideoAd::ShowFailed); });
        return result;
    }
    Petition network = registry.create();
    auto relay = [this, answer](Petition answered, VideoAd::ShowState state) {
        if (!answered.isPending())
            return;
        postToMainThread([answer, state] { answer(state); });
    };
    attach(network, provider->showVideo(network, relay, placement));
    return result;
}

} // namespace ostrel
