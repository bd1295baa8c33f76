#pragma once

#include "kiln/audio/AudioMacros.h"

#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kiln::experimental {

class AudioCache;

// One playing instance on one OpenAL source. `play2d` runs from the cache's play
// callback (a worker thread, or the main thread when the cache is already loaded); a
// streamed file is refilled by a thread of the player's own. Everything else is main
// thread. `destroy` waits for a running load and start, and joins the streaming thread.
class AudioPlayer {
public:
    using FinishCallback = std::function<void(int, const std::string&)>;

    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void destroy();
    bool play2d();

    // True once the streaming thread has queued its last frames (or could not go on).
    bool isStreamEnded() const { return _streamEnded; }
    bool isStreaming() const { return _streamingSource; }

    AudioCache* _audioCache = nullptr;
    std::atomic<float> _volume { 1.0f };
    bool _loop = false;
    FinishCallback _finishCallback;
    std::atomic<bool> _isDestroyed { false };
    std::atomic<bool> _removeByAudioEngine { false };
    std::atomic<bool> _ready { false };
    ALuint _alSource = 0;
    uint32_t _id;

private:
    void rotateBufferThread(uint32_t offsetFrame);

    bool _streamingSource = false;
    ALuint _bufferIds[QUEUEBUFFER_NUM] = {};
    std::thread* _rotateBufferThread = nullptr;
    std::condition_variable _sleepCondition;
    std::mutex _sleepMutex;
    std::atomic<bool> _isRotateThreadExited { false };
    std::atomic<bool> _streamEnded { false };
    std::mutex _play2dMutex;
    bool _destroyedOnce = false;
};

} // namespace kiln::experimental
