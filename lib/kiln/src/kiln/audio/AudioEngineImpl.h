#pragma once

#include "kiln/audio/AudioCache.h"
#include "kiln/audio/AudioPlayer.h"
#include "kiln/base/Ref.h"

#include <AL/al.h>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kiln {
class Scheduler;
}

namespace kiln::experimental {

// The OpenAL side of the audio engine: 32 sources, one player per instance and one
// cache per file. Main thread, except `_play2d`, which the caches' play callbacks call on
// the loading thread; the players map changes only under `_threadMutex`.
class AudioEngineImpl : public Ref {
public:
    static constexpr int MAX_AUDIOINSTANCES = 32;

    AudioEngineImpl();
    ~AudioEngineImpl() override;

    bool init();
    int play2d(const std::string& filePath, bool loop, float volume, bool acceptWav = false);
    void setVolume(int audioId, float volume);
    bool pause(int audioId);
    bool resume(int audioId);
    void stop(int audioId);
    void stopAll();
    void setFinishCallback(int audioId, const AudioPlayer::FinishCallback& callback);
    // `acceptWav` lets a new cache load WAV files too (the simple audio engine's sounds).
    AudioCache* preload(
        const std::string& filePath, const std::function<void(bool)>& callback, bool acceptWav = false);
    void update(float dt);

    size_t getCacheCount() const { return _audioCaches.size(); }
    size_t getPlayerCount();
    // The cache of a file path given to play2d or preload, or null.
    AudioCache* findCache(const std::string& filePath);

private:
    void _play2d(AudioCache* cache, int audioId);

    ALuint _alSources[MAX_AUDIOINSTANCES] = {};
    std::unordered_map<ALuint, bool> _alSourceUsed;
    std::unordered_map<std::string, AudioCache> _audioCaches;
    std::unordered_map<int, AudioPlayer*> _audioPlayers;
    std::mutex _threadMutex;
    int _currentAudioID = 0;
    Scheduler* _scheduler = nullptr;
    bool _lazyInitLoop = true;
    bool _sourcesGenerated = false;
};

} // namespace kiln::experimental
