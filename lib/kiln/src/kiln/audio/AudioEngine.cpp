#include "kiln/audio/AudioEngine.h"

#include "kiln/audio/AudioEngineImpl.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace kiln::experimental {

// Four workers taking callables from a FIFO queue. The destructor stops the workers and
// joins them; callables still queued then are dropped.
class AudioEngine::AudioEngineThreadPool {
public:
    explicit AudioEngineThreadPool(int threads = 4)
    {
        for (int i = 0; i < threads; ++i) {
            _workers.emplace_back(&AudioEngineThreadPool::threadFunc, this);
        }
    }

    ~AudioEngineThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _stop = true;
        }
        _taskCondition.notify_all();
        for (auto& worker : _workers) {
            worker.join();
        }
    }

    void addTask(const std::function<void()>& task)
    {
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _taskQueue.push(task);
        }
        _taskCondition.notify_one();
    }

private:
    void threadFunc()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(_queueMutex);
                _taskCondition.wait(lock, [this] { return _stop || !_taskQueue.empty(); });
                if (_stop) {
                    return;
                }
                task = std::move(_taskQueue.front());
                _taskQueue.pop();
            }
            task();
        }
    }

    std::vector<std::thread> _workers;
    std::queue<std::function<void()>> _taskQueue;
    std::mutex _queueMutex;
    std::condition_variable _taskCondition;
    bool _stop = false;
};

std::unordered_map<int, AudioEngine::AudioInfo> AudioEngine::_audioIDInfoMap;
std::unordered_map<std::string, std::list<int>> AudioEngine::_audioPathIDMap;
std::unordered_map<std::string, AudioEngine::ProfileHelper> AudioEngine::_audioPathProfileHelperMap;
AudioEngine::ProfileHelper* AudioEngine::_defaultProfileHelper = nullptr;
unsigned int AudioEngine::_maxInstances = AudioEngine::MAX_INSTANCES;
AudioEngineImpl* AudioEngine::_audioEngineImpl = nullptr;
AudioEngine::AudioEngineThreadPool* AudioEngine::_threadPool = nullptr;
uint64_t AudioEngine::_queuedTaskCount = 0;

namespace {
double nowSeconds()
{
    return std::chrono::duration<double>(Director::now().time_since_epoch()).count();
}
} // namespace

bool AudioEngine::lazyInit()
{
    if (!_audioEngineImpl) {
        _audioEngineImpl = new AudioEngineImpl();
        if (!_audioEngineImpl->init()) {
            delete _audioEngineImpl;
            _audioEngineImpl = nullptr;
            return false;
        }
    }
    if (!_threadPool) {
        _threadPool = new AudioEngineThreadPool(4);
    }
    return true;
}

void AudioEngine::end()
{
    // The implementation goes first: destroying its caches waits for their queued load
    // tasks, which need the pool's workers to run.
    delete _audioEngineImpl;
    _audioEngineImpl = nullptr;
    delete _threadPool;
    _threadPool = nullptr;
    delete _defaultProfileHelper;
    _defaultProfileHelper = nullptr;
    // Every instance died with the implementation.
    _audioIDInfoMap.clear();
    _audioPathIDMap.clear();
    _audioPathProfileHelperMap.clear();
}

int AudioEngine::play2d(
    const std::string& filePath, bool loop, float volume, const AudioProfile* profile, bool acceptWav)
{
    if (!lazyInit() || !FileUtils::getInstance()->isFileExist(filePath)) {
        return INVALID_AUDIO_ID;
    }
    ProfileHelper* profileHelper = _defaultProfileHelper;
    if (profile) {
        profileHelper = &_audioPathProfileHelperMap[profile->name];
        profileHelper->profile = *profile;
    }
    if (_audioIDInfoMap.size() >= _maxInstances) {
        kiln::log("Fail to play %s cause by limited max instance of AudioEngine", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    const double now = nowSeconds();
    if (profileHelper) {
        if (profileHelper->profile.maxInstances != 0
            && profileHelper->audioIDs.size() >= profileHelper->profile.maxInstances) {
            kiln::log("Fail to play %s cause by limited max instance of AudioProfile", filePath.c_str());
            return INVALID_AUDIO_ID;
        }
        if (profileHelper->profile.minDelay > 0.0001 && profileHelper->lastPlayTime > 0.0001
            && now - profileHelper->lastPlayTime <= profileHelper->profile.minDelay) {
            kiln::log("Fail to play %s cause by limited minimum delay", filePath.c_str());
            return INVALID_AUDIO_ID;
        }
    }
    volume = std::clamp(volume, 0.0f, 1.0f);

    int audioId = _audioEngineImpl->play2d(filePath, loop, volume, acceptWav);
    if (audioId == INVALID_AUDIO_ID) {
        return INVALID_AUDIO_ID;
    }
    auto pathEntry = _audioPathIDMap.try_emplace(filePath).first;
    pathEntry->second.push_back(audioId);

    AudioInfo& info = _audioIDInfoMap[audioId];
    info.volume = volume;
    info.loop = loop;
    info.filePath = &pathEntry->first;
    info.profileHelper = profileHelper;
    info.state = AudioState::INITIALIZING;
    if (profileHelper) {
        profileHelper->lastPlayTime = now;
        profileHelper->audioIDs.push_back(audioId);
    }
    return audioId;
}

void AudioEngine::setFinishCallback(int audioId, const FinishCallback& callback)
{
    if (_audioIDInfoMap.count(audioId) && _audioEngineImpl) {
        _audioEngineImpl->setFinishCallback(audioId, callback);
    }
}

void AudioEngine::setVolume(int audioId, float volume)
{
    auto it = _audioIDInfoMap.find(audioId);
    if (it == _audioIDInfoMap.end()) {
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (it->second.volume != volume) {
        _audioEngineImpl->setVolume(audioId, volume);
        it->second.volume = volume;
    }
}

float AudioEngine::getVolume(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    return it == _audioIDInfoMap.end() ? 0.0f : it->second.volume;
}

void AudioEngine::pause(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    if (it != _audioIDInfoMap.end() && it->second.state == AudioState::PLAYING) {
        _audioEngineImpl->pause(audioId);
        it->second.state = AudioState::PAUSED;
    }
}

void AudioEngine::pauseAll()
{
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.state == AudioState::PLAYING) {
            _audioEngineImpl->pause(entry.first);
            entry.second.state = AudioState::PAUSED;
        }
    }
}

void AudioEngine::resume(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    if (it != _audioIDInfoMap.end() && it->second.state == AudioState::PAUSED) {
        _audioEngineImpl->resume(audioId);
        it->second.state = AudioState::PLAYING;
    }
}

void AudioEngine::resumeAll()
{
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.state == AudioState::PAUSED) {
            _audioEngineImpl->resume(entry.first);
            entry.second.state = AudioState::PLAYING;
        }
    }
}

void AudioEngine::stop(int audioId)
{
    if (_audioIDInfoMap.count(audioId) && _audioEngineImpl) {
        _audioEngineImpl->stop(audioId);
        remove(audioId);
    }
}

void AudioEngine::stopAll()
{
    if (!_audioEngineImpl) {
        return;
    }
    _audioEngineImpl->stopAll();
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.profileHelper) {
            entry.second.profileHelper->audioIDs.remove(entry.first);
        }
    }
    _audioPathIDMap.clear();
    _audioIDInfoMap.clear();
}

AudioEngine::AudioState AudioEngine::getState(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    return it == _audioIDInfoMap.end() ? AudioState::ERROR : it->second.state;
}

void AudioEngine::preload(
    const std::string& filePath, const std::function<void(bool)>& callback, bool acceptWav)
{
    if (!lazyInit()) {
        if (callback) {
            callback(false);
        }
        return;
    }
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        if (callback) {
            callback(false);
        }
        return;
    }
    _audioEngineImpl->preload(filePath, callback, acceptWav);
}

void AudioEngine::remove(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    if (it == _audioIDInfoMap.end()) {
        return;
    }
    if (it->second.profileHelper) {
        it->second.profileHelper->audioIDs.remove(audioId);
    }
    auto path = _audioPathIDMap.find(*it->second.filePath);
    if (path != _audioPathIDMap.end()) {
        path->second.remove(audioId);
    }
    _audioIDInfoMap.erase(it);
}

std::string AudioEngine::getFilePath(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    return it == _audioIDInfoMap.end() || !it->second.filePath ? std::string() : *it->second.filePath;
}

void AudioEngine::markPlaying(int audioId)
{
    auto it = _audioIDInfoMap.find(audioId);
    if (it != _audioIDInfoMap.end()) {
        it->second.state = AudioState::PLAYING;
    }
}

bool AudioEngine::addTask(const std::function<void()>& task)
{
    if (!lazyInit() || !_audioEngineImpl || !_threadPool) {
        return false;
    }
    ++_queuedTaskCount;
    _threadPool->addTask(task);
    return true;
}

} // namespace kiln::experimental
