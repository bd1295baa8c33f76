#pragma once

#include "ostrel/audio/IAudioProvider.h"

namespace ostrel {

// The silent provider the audio manager starts with: nothing plays, nothing is
// reported as playing.
class EmptyAudioProvider : public IAudioProvider {
public:
    std::string name() const override { return "Empty"; }
    int playEffect(const std::string&, const AudioOptions&) override { return -1; }
    void stopEffect(int) override { }
    void stopAllEffects() override { }
    void pauseEffect(int) override { }
    void pauseAllEffects() override { }
    void resumeEffect(int) override { }
    void resumeAllEffects() override { }
    bool isEffectPlaying(int) const override { return false; }
    void playMusic(const std::string&, const AudioOptions&) override { }
    void stopMusic() override { }
    void pauseMusic() override { }
    void resumeMusic() override { }
    bool isMusicPlaying() const override { return false; }
    void stopAll() override { }
    void releaseAll() override { }
    void pauseAll() override { }
    void resumeAll() override { }
};

} // namespace ostrel
