#pragma once

#include <cstdint>
#include <string>

namespace KilnAudio {

// One sound of the simple audio engine, played through the engine's OpenAL audio
// engine. `Open` prepares the file (Ogg, MP3 or 16-bit PCM WAV; anything else, MIDI
// included, does not open); `Play` plays it a number of times, each completion arriving on the main thread
// through the audio engine's update. No volume or pitch. Main thread only.
class MciPlayer {
public:
    // Plays without end.
    static constexpr uint32_t REPEAT_FOREVER = 0xFFFFFFFFu;

    MciPlayer();
    ~MciPlayer();
    MciPlayer(const MciPlayer&) = delete;
    MciPlayer& operator=(const MciPlayer&) = delete;

    // Closes what was open, then opens the file; on failure the player stays closed.
    void Open(const char* fileName, uint32_t soundId);
    // Plays from the start `repeatTimes` times (REPEAT_FOREVER: without end).
    void Play(uint32_t repeatTimes = 1);
    void Close();
    void Pause();
    void Resume();
    void Stop();
    // Plays again from the start with the remaining repeat count.
    void Rewind();
    bool IsPlaying() const { return _playing; }
    uint32_t GetSoundID() const { return _soundId; }

    bool isOpen() const { return _opened; }
    uint32_t getRemainingRepeats() const { return _times; }
    // Plays started by every player since the process started (completions that play
    // again count too).
    static uint64_t getPlayCount();

private:
    bool startInstance();
    void onCompleted(int audioId);

    std::string _path;
    std::string _extension;
    bool _opened = false;
    uint32_t _soundId = 0;
    uint32_t _times = 0;
    bool _playing = false;
    int _audioId = -1;
};

} // namespace KilnAudio
