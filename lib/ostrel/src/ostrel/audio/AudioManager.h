#pragma once

#include "ostrel/audio/IAudioProvider.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"

#include <memory>

namespace ostrel {

// The framework's sound service: owns the current audio provider (the application
// installs its engine provider; the bootstrap starts it with the silent one) and the
// requests made for sounds. The asset manager is kept only to be shut down with the
// manager and released. Main thread only.
class AudioManager : public BaseService<AudioManager>, public Service {
public:
    AudioManager() = default;
    ~AudioManager() override;

    // Takes the new provider and deletes the previous one.
    void setProvider(std::unique_ptr<IAudioProvider> provider);
    // Null until a provider is set.
    IAudioProvider* getProvider() const { return _provider.get(); }
    void setAssetManager(std::shared_ptr<NeedsShutdown> assetManager);
    PetitionRegistry& getRequests() { return _requests; }

protected:
    // Shuts the asset manager down (once) and cancels every pending request.
    void onShutdown() override;

private:
    std::unique_ptr<IAudioProvider> _provider;
    std::shared_ptr<NeedsShutdown> _assetManager;
    PetitionRegistry _requests;
};

} // namespace ostrel
