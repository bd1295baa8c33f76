#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace kiln::experimental {

class AudioEngineImpl;

// Limits shared by the sounds played with it: at most `maxInstances` at once (0: no
// limit) and at least `minDelay` seconds between two starts.
struct AudioProfile {
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

// The engine's sound player: plays files by path and names every playing instance by an
// audio id. At most 32 instances play at once. Decoding runs on four worker threads;
// finish callbacks and state changes arrive on the main thread. Main thread only.
// `end` must run before the program (or a test) ends, or worker threads are left behind.
class AudioEngine {
public:
    enum class AudioState : int32_t { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr unsigned int MAX_INSTANCES = 32;

    using FinishCallback = std::function<void(int, const std::string&)>;

    static bool lazyInit();
    // Shuts the engine down: the implementation (players, caches, OpenAL) and the pool.
    static void end();

    // The audio id of the new instance, or -1.
    // `acceptWav` is for the simple audio engine, whose sounds may be WAV files.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
        const AudioProfile* profile = nullptr, bool acceptWav = false);
    static void setFinishCallback(int audioId, const FinishCallback& callback);
    static void setVolume(int audioId, float volume);
    static float getVolume(int audioId);
    static void pause(int audioId);
    static void pauseAll();
    static void resume(int audioId);
    static void resumeAll();
    static void stop(int audioId);
    static void stopAll();
    static AudioState getState(int audioId);
    // Loads the file's sound ahead of playing; the callback gets whether it loaded.
    static void preload(const std::string& filePath, const std::function<void(bool)>& callback = nullptr,
        bool acceptWav = false);

    // Queues work for the audio worker threads; false when the engine cannot start.
    static bool addTask(const std::function<void()>& task);

    // Number of live instances.
    static size_t getPlayingAudioCount() { return _audioIDInfoMap.size(); }
    // Load tasks queued since the process started (for tests and diagnostics).
    static uint64_t getQueuedTaskCount() { return _queuedTaskCount; }
    static AudioEngineImpl* getImpl() { return _audioEngineImpl; }

    // Forgets an instance: its profile's and its path's lists and its record. Used by the
    // implementation when an instance ends.
    static void remove(int audioId);
    // The file path of a live instance, empty otherwise.
    static std::string getFilePath(int audioId);
    // Marks a live instance as playing (the implementation calls it on the main thread).
    static void markPlaying(int audioId);

private:
    struct ProfileHelper {
        AudioProfile profile;
        std::list<int> audioIDs;
        double lastPlayTime = 0.0;
    };

    struct AudioInfo {
        const std::string* filePath = nullptr;
        ProfileHelper* profileHelper = nullptr;
        float volume = 1.0f;
        bool loop = false;
        AudioState state = AudioState::INITIALIZING;
    };

    class AudioEngineThreadPool;

    static std::unordered_map<int, AudioInfo> _audioIDInfoMap;
    static std::unordered_map<std::string, std::list<int>> _audioPathIDMap;
    static std::unordered_map<std::string, ProfileHelper> _audioPathProfileHelperMap;
    static ProfileHelper* _defaultProfileHelper;
    static unsigned int _maxInstances;
    static AudioEngineImpl* _audioEngineImpl;
    static AudioEngineThreadPool* _threadPool;
    static uint64_t _queuedTaskCount;
};

} // namespace kiln::experimental
