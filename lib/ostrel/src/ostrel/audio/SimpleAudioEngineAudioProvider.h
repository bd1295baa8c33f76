#pragma once

#include "ostrel/audio/IAudioProvider.h"

namespace ostrel {

// Plays through the engine's simple audio engine: one background music and effects
// named by their path. The simple engine cannot tell whether an effect sounds, so
// isEffectPlaying is always false. Main thread only.
class SimpleAudioEngineAudioProvider : public IAudioProvider {
public:
    std::string name() const override { return "kiln SimpleAudioEngine"; }
    // The effect's id, or -1 when the file could not be opened.
    int playEffect(const std::string& file, const AudioOptions& options) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseEffect(int id) override;
    void pauseAllEffects() override;
    void resumeEffect(int id) override;
    void resumeAllEffects() override;
    bool isEffectPlaying(int) const override { return false; }
    void playMusic(const std::string& file, const AudioOptions& options) override;
    // Stops the music and keeps its data.
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void stopAll() override;
    void releaseAll() override;
    void pauseAll() override;
    void resumeAll() override;
};

} // namespace ostrel
