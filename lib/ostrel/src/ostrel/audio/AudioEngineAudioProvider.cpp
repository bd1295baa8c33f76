#include "ostrel/audio/AudioEngineAudioProvider.h"

#include "ostrel/audio/IAudioProviderConfigurer.h"

#include "kiln/audio/AudioDecoder.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/platform/FileUtils.h"

#include <memory>
#include <vector>

namespace ostrel {

using kiln::experimental::AudioEngine;

AudioEngineAudioProvider::AudioEngineAudioProvider()
    : _ids(std::make_shared<Ids>())
{
    EmptyAudioProviderConfigurer().configure();
}

AudioEngineAudioProvider::~AudioEngineAudioProvider() = default;

bool AudioEngineAudioProvider::canDecode(const std::string& file)
{
    if (_decodable.count(file))
        return true;
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        return false;
    std::unique_ptr<kiln::experimental::AudioDecoder, void (*)(kiln::experimental::AudioDecoder*)> decoder(
        kiln::experimental::AudioDecoder::createDecoder(path),
        kiln::experimental::AudioDecoder::destroyDecoder);
    if (!decoder || !decoder->open(path) || decoder->getTotalFrames() == 0)
        return false;
    decoder->close();
    _decodable.insert(file);
    return true;
}

int AudioEngineAudioProvider::playEffect(const std::string& file, const AudioOptions& options)
{
    // Effects the engine has dropped (finished without a callback, failed, stopped) are
    // forgotten, so the set holds live effects only.
    std::erase_if(
        _ids->effectIds, [](int id) { return AudioEngine::getState(id) == AudioEngine::AudioState::ERROR; });
    if (!canDecode(file))
        return -1;
    const int id = AudioEngine::play2d(file, options.loop, options.volume);
    if (id == AudioEngine::INVALID_AUDIO_ID)
        return -1;
    _ids->effectIds.insert(id);
    AudioEngine::setFinishCallback(id, [ids = std::weak_ptr<Ids>(_ids)](int finished, const std::string&) {
        if (auto held = ids.lock())
            held->effectIds.erase(finished);
    });
    return id;
}

void AudioEngineAudioProvider::stopEffect(int id)
{
    AudioEngine::stop(id);
}

void AudioEngineAudioProvider::stopAllEffects()
{
    // Copied: stopping may report an effect finished, which edits the set.
    const std::vector<int> ids(_ids->effectIds.begin(), _ids->effectIds.end());
    for (int id : ids)
        AudioEngine::stop(id);
}

void AudioEngineAudioProvider::pauseEffect(int id)
{
    AudioEngine::pause(id);
}

void AudioEngineAudioProvider::pauseAllEffects()
{
    const std::vector<int> ids(_ids->effectIds.begin(), _ids->effectIds.end());
    for (int id : ids)
        AudioEngine::pause(id);
}

void AudioEngineAudioProvider::resumeEffect(int id)
{
    AudioEngine::resume(id);
}

void AudioEngineAudioProvider::resumeAllEffects()
{
    const std::vector<int> ids(_ids->effectIds.begin(), _ids->effectIds.end());
    for (int id : ids)
        AudioEngine::resume(id);
}

bool AudioEngineAudioProvider::isEffectPlaying(int id) const
{
    return AudioEngine::getState(id) == AudioEngine::AudioState::PLAYING;
}

void AudioEngineAudioProvider::playMusic(const std::string& file, const AudioOptions& options)
{
    stopMusic();
    _ids->musicId = -1;
    if (!canDecode(file))
        return;
    const int id = AudioEngine::play2d(file, options.loop, options.volume);
    _ids->musicId = id;
    if (id == AudioEngine::INVALID_AUDIO_ID)
        return;
    AudioEngine::setFinishCallback(id, [ids = std::weak_ptr<Ids>(_ids)](int finished, const std::string&) {
        auto held = ids.lock();
        // A later music has its own id: only the one that ended is forgotten.
        if (held && held->musicId == finished)
            held->musicId = -1;
    });
}

void AudioEngineAudioProvider::stopMusic()
{
    if (_ids->musicId != -1)
        AudioEngine::stop(_ids->musicId);
}

void AudioEngineAudioProvider::pauseMusic()
{
    if (_ids->musicId != -1)
        AudioEngine::pause(_ids->musicId);
}

void AudioEngineAudioProvider::resumeMusic()
{
    if (_ids->musicId != -1)
        AudioEngine::resume(_ids->musicId);
}

bool AudioEngineAudioProvider::isMusicPlaying() const
{
    return _ids->musicId != -1 && AudioEngine::getState(_ids->musicId) == AudioEngine::AudioState::PLAYING;
}

void AudioEngineAudioProvider::stopAll()
{
    AudioEngine::stopAll();
}

void AudioEngineAudioProvider::releaseAll()
{
    // The engine keeps no sound data beyond its live instances.
    AudioEngine::stopAll();
    _ids->effectIds.clear();
    _ids->musicId = -1;
}

void AudioEngineAudioProvider::pauseAll()
{
    AudioEngine::pauseAll();
}

void AudioEngineAudioProvider::resumeAll()
{
    AudioEngine::resumeAll();
}

} // namespace ostrel
