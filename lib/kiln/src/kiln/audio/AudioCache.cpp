#include "kiln/audio/AudioCache.h"

#include "kiln/audio/AudioDecoder.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kiln::experimental {

namespace {
std::atomic<uint32_t> g_lastCacheId { 0 };
} // namespace

AudioCache::AudioCache()
    : _id(++g_lastCacheId)
    , _isDestroyed(std::make_shared<std::atomic<bool>>(false))
{
}

AudioCache::~AudioCache()
{
    *_isDestroyed = true;
    // A cache whose load was queued waits for the task: either it runs (and stops early
    // on the destroyed flag) or it finds the cache destroyed and only marks the skip.
    if (_state != State::INITIAL || _loadQueued) {
        while (!_isLoadingFinished && !_isSkipReadDataTask) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    {
        std::lock_guard<std::mutex> lock(_readDataTaskMutex);
    }
    if (_pcmData) {
        if (_state == State::READY) {
            if (_alBufferId != INVALID_AL_BUFFER_ID && alIsBuffer(_alBufferId)) {
                alDeleteBuffers(1, &_alBufferId);
                _alBufferId = INVALID_AL_BUFFER_ID;
            }
        } else {
            kiln::log("W/AudioCache (109): AudioCache (%p), id=%u, buffer isn't ready, state=%d\n",
                static_cast<void*>(this), _id, static_cast<int>(_state.load()));
        }
        std::free(_pcmData);
    }
    if (_queBufferFrames > 0) {
        for (char*& buffer : _queBuffers) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
}

std::function<void()> AudioCache::makeReadDataTask()
{
    markLoadQueued();
    uint32_t cacheId = _id;
    auto isDestroyed = _isDestroyed;
    return [this, cacheId, isDestroyed] {
        if (*isDestroyed) {
            skipReadDataTask();
            return;
        }
        readDataTask(cacheId);
    };
}

void AudioCache::addPlayCallback(const std::function<void()>& callback)
{
    std::lock_guard<std::mutex> lock(_playCallbackMutex);
    switch (_state.load()) {
    case State::INITIAL:
    case State::LOADING:
        _playCallbacks.push_back(callback);
        break;
    case State::READY:
    case State::FAILED:
        callback();
        break;
    default:
        kiln::log("E/AudioCache (314): Invalid state: %d\n", static_cast<int>(_state.load()));
        break;
    }
}

void AudioCache::addLoadCallback(const std::function<void(bool)>& callback)
{
    switch (_state.load()) {
    case State::INITIAL:
    case State::LOADING:
        _loadCallbacks.push_back(callback);
        break;
    case State::READY:
        callback(true);
        break;
    case State::FAILED:
        callback(false);
        break;
    default:
        kiln::log("E/AudioCache (348): Invalid state: %d\n", static_cast<int>(_state.load()));
        break;
    }
}

void AudioCache::readDataTask(uint32_t selfId)
{
    std::lock_guard<std::mutex> taskLock(_readDataTaskMutex);
    _state = State::LOADING;

    AudioDecoder* decoder = AudioDecoder::createDecoder(_fileFullPath, _acceptWav);
    do {
        if (!decoder || !decoder->open(_fileFullPath)) {
            break;
        }
        const uint32_t originalTotalFrames = decoder->getTotalFrames();
        const uint32_t bytesPerFrame = decoder->getBytesPerFrame();
        const uint32_t sampleRate = decoder->getSampleRate();
        const uint32_t channelCount = decoder->getChannelCount();
        if (bytesPerFrame == 0 || sampleRate == 0) {
            break;
        }
        uint32_t totalFrames = originalTotalFrames;
        uint64_t dataSize = static_cast<uint64_t>(totalFrames) * bytesPerFrame;
        _format = channelCount > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        _sampleRate = static_cast<ALsizei>(sampleRate);
        _totalFrames = totalFrames;

        if (dataSize > PCMDATA_CACHEMAXSIZE) {
            _queBufferFrames = static_cast<uint32_t>(sampleRate * QUEUEBUFFER_TIME_STEP);
            if (_queBufferFrames == 0) {
                kiln::log(
                    "E/AudioCache (252): (_queBufferFrames == 0) failed, message: _queBufferFrames == 0\n");
                break;
            }
            const uint32_t queBufferBytes = _queBufferFrames * bytesPerFrame;
            for (int i = 0; i < QUEUEBUFFER_NUM; ++i) {
                _queBuffers[i] = static_cast<char*>(std::malloc(queBufferBytes));
                if (!_queBuffers[i]) {
                    break;
                }
                decoder->readFixedFrames(_queBufferFrames, _queBuffers[i]);
                _queBufferSize[i] = static_cast<ALsizei>(queBufferBytes);
            }
            if (!_queBuffers[QUEUEBUFFER_NUM - 1]) {
                break;
            }
            _state = State::READY;
            break;
        }

        const uint32_t framesPerRead = std::min(
            totalFrames, static_cast<uint32_t>(sampleRate * QUEUEBUFFER_TIME_STEP * QUEUEBUFFER_NUM));
        if (framesPerRead == 0) {
            break; // an empty stream has nothing to play
        }
        // The decoder may deliver more frames than it announced: collect what lies past
        // the announced end so that nothing of the file is lost.
        std::vector<char> tail;
        uint32_t extraFrames = 0;
        if (decoder->seek(totalFrames)) {
            std::vector<char> chunk(static_cast<size_t>(framesPerRead) * bytesPerFrame);
            for (;;) {
                uint32_t got = decoder->read(framesPerRead, chunk.data());
                if (got == 0) {
                    break;
                }
                tail.insert(
                    tail.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * bytesPerFrame);
                extraFrames += got;
                if (static_cast<uint64_t>(totalFrames + extraFrames) * bytesPerFrame
                    > 64u * PCMDATA_CACHEMAXSIZE) {
                    break; // a decoder that never ends is not followed further
                }
            }
            if (extraFrames > 0) {
                totalFrames += extraFrames;
                _totalFrames = totalFrames;
                dataSize = static_cast<uint64_t>(totalFrames) * bytesPerFrame;
            }
        }
        if (!decoder->seek(0)) {
            kiln::log(
                "E/AudioCache (192): (!decoder->seek(0)) failed, message: AudioDecoder::seek(0) failed!\n");
            break;
        }
        _pcmData = static_cast<char*>(std::calloc(static_cast<size_t>(dataSize), 1));
        if (!_pcmData) {
            break;
        }
        if (!tail.empty()) {
            std::memcpy(_pcmData + dataSize - tail.size(), tail.data(), tail.size());
        }

        alGetError();
        alGenBuffers(1, &_alBufferId);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            kiln::log("E/AudioCache (205): %s: attaching audio to buffer fail: %x\n",
                "kiln::experimental::AudioCache::readDataTask", static_cast<unsigned>(error));
            _alBufferId = INVALID_AL_BUFFER_ID;
            break;
        }

        if (!*_isDestroyed) {
            uint32_t first = std::min(framesPerRead, originalTotalFrames - _framesRead);
            _framesRead += decoder->readFixedFrames(
                first, _pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame);
            while (!*_isDestroyed && _framesRead < originalTotalFrames) {
                uint32_t wanted = std::min(framesPerRead, originalTotalFrames - _framesRead);
                uint32_t got
                    = decoder->read(wanted, _pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame);
                if (got == 0) {
                    break;
                }
                _framesRead += got;
            }
        }
        if (*_isDestroyed) {
            break;
        }
        if (_framesRead < originalTotalFrames) {
            std::memset(_pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame, 0,
                static_cast<size_t>(originalTotalFrames - _framesRead) * bytesPerFrame);
        }
        _framesRead += extraFrames;
        alBufferData(_alBufferId, _format, _pcmData, static_cast<ALsizei>(dataSize), _sampleRate);
        error = alGetError();
        if (error != AL_NO_ERROR) {
            kiln::log("E/AudioCache (205): %s: attaching audio to buffer fail: %x\n",
                "kiln::experimental::AudioCache::readDataTask", static_cast<unsigned>(error));
            break;
        }
        _state = State::READY;
    } while (false);

    if (decoder) {
        decoder->close();
    }
    AudioDecoder::destroyDecoder(decoder);

    if (_state != State::READY) {
        _state = State::FAILED;
        if (_alBufferId != INVALID_AL_BUFFER_ID) {
            alDeleteBuffers(1, &_alBufferId);
            _alBufferId = INVALID_AL_BUFFER_ID;
        }
    }

    invokingPlayCallbacks();

    if (!*_isDestroyed) {
        if (_scheduler) {
            auto isDestroyed = _isDestroyed;
            _scheduler->performFunctionInKilnThread([this, isDestroyed, selfId] {
                (void)selfId;
                if (!*isDestroyed) {
                    invokingLoadCallbacks();
                }
            });
        } else {
            invokingLoadCallbacks();
        }
    }
    _isLoadingFinished = true;
}

void AudioCache::invokingPlayCallbacks()
{
    std::lock_guard<std::mutex> lock(_playCallbackMutex);
    for (auto& callback : _playCallbacks) {
        callback();
    }
    _playCallbacks.clear();
}

void AudioCache::invokingLoadCallbacks()
{
    bool ready = _state == State::READY;
    auto callbacks = std::move(_loadCallbacks);
    _loadCallbacks.clear();
    for (auto& callback : callbacks) {
        callback(ready);
    }
}

} // namespace kiln::experimental
