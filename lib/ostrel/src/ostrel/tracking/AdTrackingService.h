#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"

#include <functional>

namespace ostrel {

// Ad-tracking permission on a platform that does not ask for it: every request is
// allowed at once (true, whatever was asked). After shutdown a request answers the
// shutdown petition and calls nothing.
class AdTrackingService : public BaseService<AdTrackingService>, public Service {
public:
    AdTrackingService() = default;
    ~AdTrackingService() override;

    Petition requestTracking(bool ask, std::function<void(bool allowed)> callback);

protected:
    void onShutdown() override { registry.cancelAll(false); }

private:
    PetitionRegistry registry;
};

} // namespace ostrel
