#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kiln::experimental {

// Turns one sound file into interleaved signed 16-bit PCM frames. Each instance is used
// by one thread at a time (the loading worker or a streaming thread); instances are
// independent, so several threads may decode the same file through their own decoders.
class AudioDecoder {
public:
    AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    virtual ~AudioDecoder() = default;

    // The decoder for the path's extension (".ogg", ".mp3", any letter case; ".wav" too
    // when `acceptWav` is set, for the simple audio engine), or null.
    static AudioDecoder* createDecoder(const std::string& path, bool acceptWav = false);
    static void destroyDecoder(AudioDecoder* decoder) { delete decoder; }

    // Replaces how decoders are made (null restores the extension rule). For injecting
    // decoder faults; set it only while nothing is loading.
    using Factory = std::function<AudioDecoder*(const std::string& path)>;
    static void setFactory(Factory factory);

    virtual bool open(const std::string& path) = 0;
    virtual bool isOpened() const { return _isOpened; }
    virtual void close() = 0;
    // Decodes up to `frameCount` frames into `buffer`; the frames decoded, 0 at the end
    // or on an error.
    virtual uint32_t read(uint32_t frameCount, char* buffer) = 0;
    // Reads until `frameCount` frames are decoded or the stream ends; the rest of the
    // buffer is zeroed. The frames actually decoded.
    virtual uint32_t readFixedFrames(uint32_t frameCount, char* buffer);
    virtual bool seek(uint32_t frameOffset) = 0;
    virtual uint32_t tell() const = 0;
    virtual uint32_t getTotalFrames() const { return _totalFrames; }
    virtual uint32_t getBytesPerFrame() const { return _bytesPerFrame; }
    virtual uint32_t getSampleRate() const { return _sampleRate; }
    virtual uint32_t getChannelCount() const { return _channelCount; }

protected:
    bool _isOpened = false;
    uint32_t _totalFrames = 0;
    uint32_t _bytesPerFrame = 0;
    uint32_t _sampleRate = 0;
    uint32_t _channelCount = 0;
};

} // namespace kiln::experimental
