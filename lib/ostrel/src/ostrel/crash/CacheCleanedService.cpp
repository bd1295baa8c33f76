#include "ostrel/crash/CacheCleanedService.h"

#include "ostrel/crash/CacheMarker.h"
#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/IUserDefaults.h"

namespace ostrel {

CacheCleanedService::CacheCleanedService(std::shared_ptr<CrashReporterManager> crashReporter_,
    TrackEvent trackEvent_, bool shouldTrackEvent_, std::string message_, std::string cacheFolder_,
    std::shared_ptr<IUserDefaults> defaults_)
    : crashReporter(std::move(crashReporter_))
    , trackEvent(std::move(trackEvent_))
    , shouldTrackEvent(shouldTrackEvent_)
    , message(std::move(message_))
    , cacheFolder(std::move(cacheFolder_))
    , defaults(std::move(defaults_))
{
    gameStartedConnection = gameStartedSignal.connect([this] { onGameStarted(); }, 0);
}

bool CacheCleanedService::onGameStarted()
{
    if (!defaults || cacheFolder.empty() || !checkCacheMarker(cacheFolder, *defaults))
        return false;
    if (crashReporter && !message.empty())
        crashReporter->leaveBreadcrumb(message);
    if (shouldTrackEvent && trackEvent)
        trackEvent(kEventName, AttrDictionary());
    return true;
}

} // namespace ostrel
