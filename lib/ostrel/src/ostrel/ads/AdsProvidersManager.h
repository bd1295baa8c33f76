#pragma once

#include "ostrel/ads/IAdsProvider.h"
#include "ostrel/service/Service.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// The framework's ads service: the registered ad networks, in registration order.
// Main thread only.
class AdsProvidersManager : public BaseService<AdsProvidersManager>, public Service {
public:
    AdsProvidersManager() = default;
    ~AdsProvidersManager() override { shutdown(); }

    void registerProvider(std::shared_ptr<IAdsProvider> provider)
    {
        if (provider)
            providers.push_back(std::move(provider));
    }
    const std::vector<std::shared_ptr<IAdsProvider>>& getProviders() const { return providers; }
    // The identifiers of the providers that report themselves enabled, in order.
    std::vector<std::string> getEnabledProviderIds() const
    {
        std::vector<std::string> ids;
        for (const auto& provider : providers)
            if (provider->isEnabled())
                ids.push_back(provider->getProviderId());
        return ids;
    }

protected:
    void onShutdown() override { providers.clear(); }

private:
    std::vector<std::shared_ptr<IAdsProvider>> providers;
};

} // namespace ostrel
