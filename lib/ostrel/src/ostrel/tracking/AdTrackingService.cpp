#include "ostrel/tracking/AdTrackingService.h"

namespace ostrel {

AdTrackingService::~AdTrackingService()
{
    shutdown();
}

Petition AdTrackingService::requestTracking(bool, std::function<void(bool)> callback)
{
    if (isShutdown())
        return makeShutdownPetition();
    Petition petition = registry.create();
    petition.markRunning();
    if (callback)
        callback(true);
    petition.finish();
    return petition;
}

} // namespace ostrel
