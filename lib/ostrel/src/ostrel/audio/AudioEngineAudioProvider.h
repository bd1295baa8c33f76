#pragma once

#include "ostrel/audio/IAudioProvider.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace ostrel {

// Plays through the engine's audio engine (OpenAL, many sounds at once, each with its
// own id). Keeps the ids of the effects it started until the engine reports them
// finished or drops them, so that the all-effect operations reach only its own live
// effects. A file is opened with its decoder before its first play: one that cannot be
// decoded gives -1 at once (the engine itself would only find out on its loading
// thread). The engine's finish callbacks reach the provider only while it exists. Main
// thread only.
class AudioEngineAudioProvider : public IAudioProvider {
public:
    // Runs the platform's audio configurer (nothing on the desktop).
    AudioEngineAudioProvider();
    ~AudioEngineAudioProvider() override;

    std::string name() const override { return "kiln AudioEngine"; }
    int playEffect(const std::string& file, const AudioOptions& options) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseEffect(int id) override;
    void pauseAllEffects() override;
    void resumeEffect(int id) override;
    void resumeAllEffects() override;
    bool isEffectPlaying(int id) const override;
    void playMusic(const std::string& file, const AudioOptions& options) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void stopAll() override;
    void releaseAll() override;
    void pauseAll() override;
    void resumeAll() override;

    int getMusicId() const { return _ids->musicId; }
    const std::unordered_set<int>& getEffectIds() const { return _ids->effectIds; }

private:
    // Whether the file opens with its decoder and holds sound; files that did are kept.
    bool canDecode(const std::string& file);

    // Shared with the finish callbacks, which hold it weakly.
    struct Ids {
        int musicId = -1;
        std::unordered_set<int> effectIds;
    };
    std::shared_ptr<Ids> _ids;
    std::unordered_set<std::string> _decodable;
};

} // namespace ostrel
