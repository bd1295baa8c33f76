#include "ostrel/audio/SimpleAudioEngineAudioProvider.h"

#include "kiln/audio/SimpleAudioEngine.h"

namespace ostrel {

namespace {

KilnAudio::SimpleAudioEngine* engine()
{
    return KilnAudio::SimpleAudioEngine::getInstance();
}

} // namespace

int SimpleAudioEngineAudioProvider::playEffect(const std::string& file, const AudioOptions& options)
{
    const unsigned int id = engine()->playEffect(file.c_str(), options.loop, 1.0f, 0.0f, options.volume);
    // The simple engine answers the path's hash even for a file it could not open.
    if (!engine()->hasEffect(id))
        return -1;
    return static_cast<int>(id);
}

void SimpleAudioEngineAudioProvider::stopEffect(int id)
{
    engine()->stopEffect(static_cast<unsigned int>(id));
}

void SimpleAudioEngineAudioProvider::stopAllEffects()
{
    engine()->stopAllEffects();
}

void SimpleAudioEngineAudioProvider::pauseEffect(int id)
{
    engine()->pauseEffect(static_cast<unsigned int>(id));
}

void SimpleAudioEngineAudioProvider::pauseAllEffects()
{
    engine()->pauseAllEffects();
}

void SimpleAudioEngineAudioProvider::resumeEffect(int id)
{
    engine()->resumeEffect(static_cast<unsigned int>(id));
}

void SimpleAudioEngineAudioProvider::resumeAllEffects()
{
    engine()->resumeAllEffects();
}

void SimpleAudioEngineAudioProvider::playMusic(const std::string& file, const AudioOptions& options)
{
    engine()->playBackgroundMusic(file.c_str(), options.loop);
    engine()->setBackgroundMusicVolume(options.volume);
}

void SimpleAudioEngineAudioProvider::stopMusic()
{
    engine()->stopBackgroundMusic(false);
}

void SimpleAudioEngineAudioProvider::pauseMusic()
{
    engine()->pauseBackgroundMusic();
}

void SimpleAudioEngineAudioProvider::resumeMusic()
{
    engine()->resumeBackgroundMusic();
}

bool SimpleAudioEngineAudioProvider::isMusicPlaying() const
{
    return engine()->isBackgroundMusicPlaying();
}

void SimpleAudioEngineAudioProvider::stopAll()
{
    stopAllEffects();
    stopMusic();
}

void SimpleAudioEngineAudioProvider::releaseAll()
{
    engine()->stopAllEffects();
    engine()->stopBackgroundMusic(true);
}

void SimpleAudioEngineAudioProvider::pauseAll()
{
    pauseAllEffects();
    pauseMusic();
}

void SimpleAudioEngineAudioProvider::resumeAll()
{
    resumeAllEffects();
    resumeMusic();
}

} // namespace ostrel
