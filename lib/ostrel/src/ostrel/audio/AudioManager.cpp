#include "ostrel/audio/AudioManager.h"

namespace ostrel {

AudioManager::~AudioManager()
{
    shutdown();
}

void AudioManager::setProvider(std::unique_ptr<IAudioProvider> provider)
{
    _provider = std::move(provider);
}

void AudioManager::setAssetManager(std::shared_ptr<NeedsShutdown> assetManager)
{
    _assetManager = std::move(assetManager);
}

void AudioManager::onShutdown()
{
    if (_assetManager)
        _assetManager->shutdown();
    _requests.cancelAll(false);
}

} // namespace ostrel
