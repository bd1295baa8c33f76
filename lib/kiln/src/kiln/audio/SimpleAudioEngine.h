#pragma once

#include <cstddef>
#include <cstdint>

namespace KilnAudio {

// The engine's older sound interface: one background music track and any number of
// effects, each effect named by the case-insensitive hash of its path. Plays through
// MciPlayer (OpenAL). Volumes and pitch are fixed at 1.0. Main thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Closes the music and every effect (the audio engine's `end` follows at shutdown).
    static void end();

    // Case-insensitive path hash: from 0, for each byte with a-z upper-cased,
    // hash = hash * 16777619, then XOR the byte.
    static uint32_t hashPath(const char* path);

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual unsigned int playEffect(
        const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);
    virtual int getReserved() { return 0; }
    virtual void setReserved(int, int, int, int, int) { }

    // Effects held now (opened files).
    size_t getEffectCount() const;
    // Whether the effect is held, and the repeat count its player has left.
    bool hasEffect(unsigned int soundId) const;
    uint32_t getEffectRepeats(unsigned int soundId) const;
    uint32_t getMusicRepeats() const;

protected:
    SimpleAudioEngine() = default;
    virtual ~SimpleAudioEngine() = default;
};

} // namespace KilnAudio
