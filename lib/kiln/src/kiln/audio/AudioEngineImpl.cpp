#include "kiln/audio/AudioEngineImpl.h"

#include "kiln/audio/AudioDecoderMp3.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"

#include <AL/alc.h>

#include <tuple>
#include <vector>

namespace kiln::experimental {

namespace {
// The process's OpenAL device and context, made by `init` and closed by the destructor.
ALCdevice* s_alDevice = nullptr;
ALCcontext* s_alContext = nullptr;

const char* const kUpdateKey = "kiln.audio.AudioEngineImpl.update";
} // namespace

AudioEngineImpl::AudioEngineImpl() = default;

AudioEngineImpl::~AudioEngineImpl()
{
    if (_scheduler) {
        Director* director = Director::getInstanceIfExists();
        if (director && director->getScheduler() == _scheduler) {
            _scheduler->unschedule(kUpdateKey, this);
        }
    }
    // Players first: they play from the caches and their streaming threads read them.
    std::unordered_map<int, AudioPlayer*> players;
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        players.swap(_audioPlayers);
    }
    for (auto& entry : players) {
        entry.second->destroy();
        delete entry.second;
    }
    _audioCaches.clear();

    if (s_alContext) {
        if (_sourcesGenerated) {
            alDeleteSources(MAX_AUDIOINSTANCES, _alSources);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s_alContext);
        s_alContext = nullptr;
    }
    if (s_alDevice) {
        alcCloseDevice(s_alDevice);
        s_alDevice = nullptr;
    }
    AudioDecoderMp3::destroy();
}

bool AudioEngineImpl::init()
{
    s_alDevice = alcOpenDevice(nullptr);
    if (!s_alDevice) {
        return false;
    }
    alGetError();
    s_alContext = alcCreateContext(s_alDevice, nullptr);
    if (!s_alContext) {
        return false;
    }
    alcMakeContextCurrent(s_alContext);
    alGenSources(MAX_AUDIOINSTANCES, _alSources);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        kiln::log("E/AudioEngine-Win32 (160): %s:generating sources failed! error = %x\n\n",
            "kiln::experimental::AudioEngineImpl::init", static_cast<unsigned>(error));
        return false;
    }
    _sourcesGenerated = true;
    for (ALuint source : _alSources) {
        _alSourceUsed[source] = false;
    }
    _scheduler = Director::getInstance()->getScheduler();
    kiln::log("I/AudioEngine-Win32 (170): OpenAL was initialized successfully!\n");
    return true;
}

AudioCache* AudioEngineImpl::preload(
    const std::string& filePath, const std::function<void(bool)>& callback, bool acceptWav)
{
    auto it = _audioCaches.find(filePath);
    if (it == _audioCaches.end()) {
        it = _audioCaches
                 .emplace(std::piecewise_construct, std::forward_as_tuple(filePath), std::forward_as_tuple())
                 .first;
        AudioCache* cache = &it->second;
        cache->_fileFullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
        cache->_scheduler = _scheduler;
        cache->_acceptWav = acceptWav;
        if (!AudioEngine::addTask(cache->makeReadDataTask())) {
            cache->skipReadDataTask();
        }
    }
    AudioCache* cache = &it->second;
    if (callback) {
        cache->addLoadCallback(callback);
    }
    return cache;
}

int AudioEngineImpl::play2d(const std::string& filePath, bool loop, float volume, bool acceptWav)
{
    if (!s_alDevice) {
        return AudioEngine::INVALID_AUDIO_ID;
    }
    ALuint source = 0;
    bool found = false;
    for (ALuint candidate : _alSources) {
        if (!_alSourceUsed[candidate]) {
            source = candidate;
            found = true;
            break;
        }
    }
    if (!found) {
        return AudioEngine::INVALID_AUDIO_ID;
    }

    auto* player = new AudioPlayer();
    player->_alSource = source;
    player->_loop = loop;
    player->_volume = volume;

    AudioCache* cache = preload(filePath, nullptr, acceptWav);
    if (!cache) {
        delete player;
        return AudioEngine::INVALID_AUDIO_ID;
    }
    player->_audioCache = cache;
    int audioId = _currentAudioID;
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        _audioPlayers[audioId] = player;
    }
    _alSourceUsed[source] = true;

    cache->addPlayCallback([this, cache, audioId] { _play2d(cache, audioId); });

    if (_lazyInitLoop) {
        _lazyInitLoop = false;
        _scheduler->schedule([this](float dt) { update(dt); }, this, 0.05f, false, kUpdateKey);
    }
    return _currentAudioID++;
}

void AudioEngineImpl::_play2d(AudioCache* cache, int audioId)
{
    if (*cache->_isDestroyed || cache->getState() != AudioCache::State::READY) {
        kiln::log("D/AudioEngine-Win32 (279): AudioEngineImpl::_play2d, cache was destroyed or not ready!\n");
        std::lock_guard<std::mutex> lock(_threadMutex);
        auto it = _audioPlayers.find(audioId);
        if (it != _audioPlayers.end()) {
            it->second->_removeByAudioEngine = true;
        }
        return;
    }
    std::lock_guard<std::mutex> lock(_threadMutex);
    auto it = _audioPlayers.find(audioId);
    if (it != _audioPlayers.end() && it->second->play2d()) {
        _scheduler->performFunctionInKilnThread([audioId] { AudioEngine::markPlaying(audioId); });
    }
}

void AudioEngineImpl::setVolume(int audioId, float volume)
{
    auto it = _audioPlayers.find(audioId);
    if (it == _audioPlayers.end()) {
        return;
    }
    AudioPlayer* player = it->second;
    player->_volume = volume;
    if (player->_ready) {
        alGetError();
        alSourcef(player->_alSource, AL_GAIN, volume);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            kiln::log("E/AudioEngine-Win32 (298): %s: audio id = %d, error = %x\n",
                "kiln::experimental::AudioEngineImpl::setVolume", audioId, static_cast<unsigned>(error));
        }
    }
}

bool AudioEngineImpl::pause(int audioId)
{
    auto it = _audioPlayers.find(audioId);
    if (it == _audioPlayers.end()) {
        return false;
    }
    alGetError();
    alSourcePause(it->second->_alSource);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        kiln::log("E/AudioEngine-Win32 (336): %s: audio id = %d, error = %x\n\n",
            "kiln::experimental::AudioEngineImpl::pause", audioId, static_cast<unsigned>(error));
        return false;
    }
    return true;
}

bool AudioEngineImpl::resume(int audioId)
{
    auto it = _audioPlayers.find(audioId);
    if (it == _audioPlayers.end()) {
        return false;
    }
    alGetError();
    alSourcePlay(it->second->_alSource);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        kiln::log("E/AudioEngine-Win32 (350): %s: audio id = %d, error = %x\n\n",
            "kiln::experimental::AudioEngineImpl::resume", audioId, static_cast<unsigned>(error));
        return false;
    }
    return true;
}

void AudioEngineImpl::stop(int audioId)
{
    auto it = _audioPlayers.find(audioId);
    if (it != _audioPlayers.end()) {
        it->second->destroy();
    }
    update(0.0f);
}

void AudioEngineImpl::stopAll()
{
    for (auto& entry : _audioPlayers) {
        entry.second->destroy();
    }
    update(0.0f);
}

void AudioEngineImpl::setFinishCallback(int audioId, const AudioPlayer::FinishCallback& callback)
{
    auto it = _audioPlayers.find(audioId);
    if (it != _audioPlayers.end()) {
        it->second->_finishCallback = callback;
    }
}

AudioCache* AudioEngineImpl::findCache(const std::string& filePath)
{
    auto it = _audioCaches.find(filePath);
    return it == _audioCaches.end() ? nullptr : &it->second;
}

size_t AudioEngineImpl::getPlayerCount()
{
    std::lock_guard<std::mutex> lock(_threadMutex);
    return _audioPlayers.size();
}

void AudioEngineImpl::update(float)
{
    // Finished players are collected first and handled after the walk: a finish
    // callback may start a new sound, which adds a player to the map.
    struct Finished {
        int audioId;
        AudioPlayer* player;
        bool callFinish;
    };
    std::vector<Finished> finished;
    for (auto& entry : _audioPlayers) {
        AudioPlayer* player = entry.second;
        ALint sourceState = 0;
        alGetSourcei(player->_alSource, AL_SOURCE_STATE, &sourceState);
        if (player->_removeByAudioEngine) {
            finished.push_back({ entry.first, player, false });
        } else if (player->_ready && sourceState == AL_STOPPED
            && (!player->isStreaming() || player->isStreamEnded())) {
            finished.push_back({ entry.first, player, true });
        }
    }
    for (const Finished& done : finished) {
        // An earlier finish callback may have stopped this one already.
        auto live = _audioPlayers.find(done.audioId);
        if (live == _audioPlayers.end() || live->second != done.player) {
            continue;
        }
        std::string filePath;
        AudioPlayer::FinishCallback callback;
        if (done.callFinish && done.player->_finishCallback) {
            callback = done.player->_finishCallback;
            filePath = AudioEngine::getFilePath(done.audioId);
        }
        AudioEngine::remove(done.audioId);
        {
            std::lock_guard<std::mutex> lock(_threadMutex);
            _audioPlayers.erase(done.audioId);
        }
        ALuint source = done.player->_alSource;
        if (callback) {
            callback(done.audioId, filePath);
        }
        delete done.player;
        _alSourceUsed[source] = false;
    }
    if (_audioPlayers.empty() && !_lazyInitLoop) {
        _lazyInitLoop = true;
        _scheduler->unschedule(kUpdateKey, this);
    }
}

} // namespace kiln::experimental
