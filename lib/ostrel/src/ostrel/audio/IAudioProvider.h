#pragma once

#include <string>

namespace ostrel {

struct AudioOptions {
    float volume = 1.f;
    bool loop = false;
};

// Plays music and sound effects without the caller knowing the audio engine. Effect
// ids are ints; -1 means nothing plays.
class IAudioProvider {
public:
    virtual ~IAudioProvider() = default;
    virtual std::string name() const = 0;
    virtual int playEffect(const std::string& file, const AudioOptions& options) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeEffect(int id) = 0;
    virtual void resumeAllEffects() = 0;
    virtual bool isEffectPlaying(int id) const = 0;
    // The previous music stops first.
    virtual void playMusic(const std::string& file, const AudioOptions& options) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // Stops every effect and the music.
    virtual void stopAll() = 0;
    // Releases what the engine keeps (decoded sounds, sources).
    virtual void releaseAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

} // namespace ostrel
