#include "ostrel/platform/AppQuitReasonDetector.h"

#include "ostrel/ads/VideoAdSignals.h"
#include "ostrel/util/IUserDefaults.h"

#include <utility>

namespace ostrel {

void AppQuitReasonDetector::setup(std::shared_ptr<IUserDefaults> defaults_)
{
    defaults = std::move(defaults_);
    if (!defaults)
        return;
    endedInVideoAd = defaults->getBool(kPlayingVideoAdKey, false);
    willShowConnection = videoAdWillShowSignal.connect([this] { setPlayingVideoAd(true); }, kSignalPriority);
    didEndConnection = videoAdDidEndSignal.connect([this] { setPlayingVideoAd(false); }, kSignalPriority);
}

void AppQuitReasonDetector::setPlayingVideoAd(bool playing)
{
    defaults->setBool(kPlayingVideoAdKey, playing);
    defaults->flush();
}

} // namespace ostrel
