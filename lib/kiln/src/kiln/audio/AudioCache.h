#pragma once

#include "kiln/audio/AudioMacros.h"

#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {
class Scheduler;
}

namespace kiln::experimental {

// The decoded sound of one file. A file with at most 1 MiB of PCM is decoded whole into
// one OpenAL buffer; a larger one keeps three short start buffers and is streamed by each
// player. `readDataTask` runs once on an audio worker thread; everything else runs on
// the main thread. Play callbacks run on the loading thread, load callbacks on the main
// thread. The destructor waits for a queued or running load (the destroyed flag is
// shared with the queued task so that a task that has not started yet does no work).
class AudioCache {
public:
    enum class State : int32_t { INITIAL = 0, LOADING = 1, READY = 2, FAILED = 3 };

    AudioCache();
    ~AudioCache();
    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    void addPlayCallback(const std::function<void()>& callback);
    void addLoadCallback(const std::function<void(bool)>& callback);

    // Decodes the file at `_fileFullPath`; worker thread.
    void readDataTask(uint32_t selfId);
    // Marks the load as queued and gives the task to queue: it loads the cache, or, when
    // the cache was destroyed before the task ran, only tells the destructor so.
    std::function<void()> makeReadDataTask();

    State getState() const { return _state.load(); }
    bool isLoadingFinished() const { return _isLoadingFinished; }
    bool isStreamed() const { return _queBufferFrames != 0; }
    // Marks the cache for a queued task that found it destroyed: the task did nothing,
    // and the destructor may stop waiting.
    void skipReadDataTask() { _isSkipReadDataTask = true; }
    // Called before the load task is queued: from then on the destructor waits for it.
    void markLoadQueued() { _loadQueued = true; }

    ALenum _format = -1;
    ALsizei _sampleRate = 0;
    uint32_t _totalFrames = 0;
    uint32_t _framesRead = 0;
    ALuint _alBufferId = INVALID_AL_BUFFER_ID;
    char* _pcmData = nullptr;

    char* _queBuffers[QUEUEBUFFER_NUM] = {};
    ALsizei _queBufferSize[QUEUEBUFFER_NUM] = {};
    uint32_t _queBufferFrames = 0;

    std::string _fileFullPath;
    uint32_t _id;
    // Whether WAV files load too (caches of the simple audio engine).
    bool _acceptWav = false;
    // Where load callbacks are posted; without one they run on the loading thread.
    Scheduler* _scheduler = nullptr;
    std::shared_ptr<std::atomic<bool>> _isDestroyed;

private:
    void invokingPlayCallbacks();
    void invokingLoadCallbacks();

    std::mutex _playCallbackMutex;
    std::vector<std::function<void()>> _playCallbacks;
    std::vector<std::function<void(bool)>> _loadCallbacks;
    std::mutex _readDataTaskMutex;
    std::atomic<State> _state { State::INITIAL };
    std::atomic<bool> _isLoadingFinished { false };
    std::atomic<bool> _isSkipReadDataTask { false };
    std::atomic<bool> _loadQueued { false };
};

} // namespace kiln::experimental
