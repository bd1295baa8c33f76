#include "kiln/audio/SimpleAudioEngine.h"

#include "kiln/audio/MciPlayer.h"
#include "kiln/platform/FileUtils.h"

#include <map>
#include <memory>
#include <string>

namespace KilnAudio {

namespace {
using EffectList = std::map<uint32_t, std::unique_ptr<MciPlayer>>;

EffectList& effects()
{
    static EffectList list;
    return list;
}

MciPlayer& music()
{
    static MciPlayer player;
    return player;
}

std::string fullPath(const char* path)
{
    return kiln::FileUtils::getInstance()->fullPathForFilename(path);
}
} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    static SimpleAudioEngine instance;
    return &instance;
}

void SimpleAudioEngine::end()
{
    music().Close();
    effects().clear();
}

uint32_t SimpleAudioEngine::hashPath(const char* path)
{
    uint32_t hash = 0;
    for (const char* p = path; p && *p; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        }
        hash = hash * 16777619u;
        hash ^= byte;
    }
    return hash;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char*) { }

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    if (!filePath) {
        return;
    }
    music().Open(fullPath(filePath).c_str(), hashPath(filePath));
    music().Play(loop ? MciPlayer::REPEAT_FOREVER : 1);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (releaseData) {
        music().Close();
    } else {
        music().Stop();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    music().Pause();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    music().Resume();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    music().Rewind();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return false;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return music().IsPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return 1.0f;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float) { }

float SimpleAudioEngine::getEffectsVolume()
{
    return 1.0f;
}

void SimpleAudioEngine::setEffectsVolume(float) { }

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float, float, float)
{
    uint32_t id = hashPath(filePath);
    preloadEffect(filePath);
    auto it = effects().find(id);
    if (it != effects().end()) {
        it->second->Play(loop ? MciPlayer::REPEAT_FOREVER : 1);
    }
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    auto it = effects().find(soundId);
    if (it != effects().end()) {
        it->second->Pause();
    }
}

void SimpleAudioEngine::pauseAllEffects()
{
    for (auto& entry : effects()) {
        entry.second->Pause();
    }
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    auto it = effects().find(soundId);
    if (it != effects().end()) {
        it->second->Resume();
    }
}

void SimpleAudioEngine::resumeAllEffects()
{
    for (auto& entry : effects()) {
        entry.second->Resume();
    }
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    auto it = effects().find(soundId);
    if (it != effects().end()) {
        it->second->Stop();
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    for (auto& entry : effects()) {
        entry.second->Stop();
    }
}

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    if (!filePath) {
        return;
    }
    uint32_t id = hashPath(filePath);
    if (effects().count(id)) {
        return;
    }
    auto& player = effects()[id];
    player = std::make_unique<MciPlayer>();
    player->Open(fullPath(filePath).c_str(), id);
    if (!player->isOpen() || player->GetSoundID() != id) {
        effects().erase(id);
    }
}

void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    auto it = effects().find(hashPath(filePath));
    if (it != effects().end()) {
        effects().erase(it);
    }
}

size_t SimpleAudioEngine::getEffectCount() const
{
    return effects().size();
}

bool SimpleAudioEngine::hasEffect(unsigned int soundId) const
{
    return effects().count(soundId) != 0;
}

uint32_t SimpleAudioEngine::getEffectRepeats(unsigned int soundId) const
{
    auto it = effects().find(soundId);
    return it == effects().end() ? 0 : it->second->getRemainingRepeats();
}

uint32_t SimpleAudioEngine::getMusicRepeats() const
{
    return music().getRemainingRepeats();
}

} // namespace KilnAudio
