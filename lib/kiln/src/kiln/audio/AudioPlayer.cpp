#include "kiln/audio/AudioPlayer.h"

#include "kiln/audio/AudioCache.h"
#include "kiln/audio/AudioDecoder.h"
#include "kiln/base/Log.h"

#include <chrono>
#include <cstdlib>
#include <vector>

namespace kiln::experimental {

namespace {
std::atomic<uint32_t> g_lastPlayerId { 0 };
} // namespace

AudioPlayer::AudioPlayer()
    : _id(++g_lastPlayerId)
{
}

AudioPlayer::~AudioPlayer()
{
    destroy();
    if (_streamingSource) {
        alDeleteBuffers(QUEUEBUFFER_NUM, _bufferIds);
    }
}

void AudioPlayer::destroy()
{
    if (_destroyedOnce) {
        return;
    }
    _destroyedOnce = true;
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        _isDestroyed = true;
    }
    if (_audioCache && _audioCache->getState() != AudioCache::State::INITIAL) {
        // The load is running or done: wait for it so that its play callback is not
        // half-way through starting this player.
        while (!_audioCache->_isDestroyed->load() && !_audioCache->isLoadingFinished()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    {
        std::lock_guard<std::mutex> lock(_play2dMutex);
    }
    if (_streamingSource && _rotateBufferThread) {
        while (!_isRotateThreadExited) {
            _sleepCondition.notify_one();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (_rotateBufferThread->joinable()) {
            _rotateBufferThread->join();
        }
        delete _rotateBufferThread;
        _rotateBufferThread = nullptr;
    }
    if (_alSource != 0) {
        alSourceStop(_alSource);
        alSourcei(_alSource, AL_BUFFER, 0);
    }
    _removeByAudioEngine = true;
    _ready = false;
}

bool AudioPlayer::play2d()
{
    std::lock_guard<std::mutex> playLock(_play2dMutex);
    bool ok = false;
    do {
        if (_isDestroyed) {
            break;
        }
        if (!_audioCache || _audioCache->getState() != AudioCache::State::READY) {
            kiln::log("E/AudioPlayer (156): alBuffer isn't ready for play!\n");
            break;
        }
        alGetError();
        alSourcei(_alSource, AL_BUFFER, 0);
        alSourcef(_alSource, AL_PITCH, 1.0f);
        alSourcef(_alSource, AL_GAIN, _volume.load());
        alSourcei(_alSource, AL_LOOPING, AL_FALSE);

        if (!_audioCache->isStreamed()) {
            if (_loop) {
                alSourcei(_alSource, AL_LOOPING, AL_TRUE);
            }
        } else {
            alGenBuffers(QUEUEBUFFER_NUM, _bufferIds);
            ALenum error = alGetError();
            if (error != AL_NO_ERROR) {
                kiln::log("E/AudioPlayer (187): %s:alGenBuffers error code:%x\n",
                    "kiln::experimental::AudioPlayer::play2d", static_cast<unsigned>(error));
                break;
            }
            for (int i = 0; i < QUEUEBUFFER_NUM; ++i) {
                alBufferData(_bufferIds[i], _audioCache->_format, _audioCache->_queBuffers[i],
                    _audioCache->_queBufferSize[i], _audioCache->_sampleRate);
            }
            _streamingSource = true;
        }

        {
            std::lock_guard<std::mutex> sleepLock(_sleepMutex);
            if (_isDestroyed) {
                break;
            }
            if (_streamingSource) {
                alSourceQueueBuffers(_alSource, QUEUEBUFFER_NUM, _bufferIds);
                _rotateBufferThread = new std::thread(&AudioPlayer::rotateBufferThread, this,
                    _audioCache->_queBufferFrames * QUEUEBUFFER_NUM + 1);
            } else {
                alSourcei(_alSource, AL_BUFFER, static_cast<ALint>(_audioCache->_alBufferId));
            }
            alSourcePlay(_alSource);
        }

        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            kiln::log("E/AudioPlayer (216): %s:alSourcePlay error code:%x\n",
                "kiln::experimental::AudioPlayer::play2d", static_cast<unsigned>(error));
            break;
        }
        ALint state = 0;
        alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            kiln::log("E/AudioPlayer (224): state isn't playing, %d, %s, cache id=%u, player id=%u\n", state,
                _audioCache->_fileFullPath.c_str(), _audioCache->_id, _id);
        }
        ok = true;
    } while (false);

    if (ok) {
        _ready = true;
    } else {
        _removeByAudioEngine = true;
    }
    return ok;
}

void AudioPlayer::rotateBufferThread(uint32_t offsetFrame)
{
    AudioDecoder* decoder = AudioDecoder::createDecoder(_audioCache->_fileFullPath, _audioCache->_acceptWav);
    std::vector<char> frames;
    do {
        if (!decoder || !decoder->open(_audioCache->_fileFullPath)) {
            break;
        }
        const uint32_t framesToRead = _audioCache->_queBufferFrames;
        const uint32_t bytesPerFrame = decoder->getBytesPerFrame();
        frames.assign(static_cast<size_t>(framesToRead) * bytesPerFrame, 0);
        if (offsetFrame != 0) {
            decoder->seek(offsetFrame);
        }

        bool needToExitThread = false;
        while (!_isDestroyed) {
            ALint sourceState = 0;
            alGetSourcei(_alSource, AL_SOURCE_STATE, &sourceState);
            ALint processed = 0;
            alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
            if (sourceState == AL_PLAYING || (sourceState == AL_STOPPED && processed > 0)) {
                while (processed-- > 0) {
                    uint32_t got = decoder->readFixedFrames(framesToRead, frames.data());
                    if (got == 0) {
                        if (_loop) {
                            decoder->seek(0);
                            got = decoder->readFixedFrames(framesToRead, frames.data());
                        } else {
                            needToExitThread = true;
                        }
                    }
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(_alSource, 1, &buffer);
                    if (got > 0) {
                        alBufferData(buffer, _audioCache->_format, frames.data(),
                            static_cast<ALsizei>(got * bytesPerFrame),
                            static_cast<ALsizei>(decoder->getSampleRate()));
                        alSourceQueueBuffers(_alSource, 1, &buffer);
                    }
                    if (needToExitThread) {
                        break;
                    }
                }
                // The source ran dry before the thread refilled it (a busy machine): the
                // sound is not over, so it continues with what is queued now.
                if (sourceState == AL_STOPPED && !needToExitThread) {
                    alSourcePlay(_alSource);
                }
            }
            std::unique_lock<std::mutex> lock(_sleepMutex);
            if (_isDestroyed || needToExitThread) {
                break;
            }
            _sleepCondition.wait_for(lock, std::chrono::milliseconds(STREAM_WAKEUP_MS));
        }
    } while (false);
    _streamEnded = true;

    if (decoder) {
        decoder->close();
    }
    AudioDecoder::destroyDecoder(decoder);
    _isRotateThreadExited = true;
}

} // namespace kiln::experimental
