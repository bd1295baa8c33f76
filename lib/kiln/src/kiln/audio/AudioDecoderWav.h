#pragma once

#include "kiln/audio/AudioDecoder.h"

#include <cstdio>

namespace kiln::experimental {

// Uncompressed 16-bit PCM WAV files (RIFF "WAVE" with a PCM "fmt " chunk), for the
// simple audio engine. Other sample formats do not open.
class AudioDecoderWav : public AudioDecoder {
public:
    AudioDecoderWav() = default;
    ~AudioDecoderWav() override;

    bool open(const std::string& path) override;
    void close() override;
    uint32_t read(uint32_t frameCount, char* buffer) override;
    bool seek(uint32_t frameOffset) override;
    uint32_t tell() const override;

private:
    FILE* _file = nullptr;
    long _dataOffset = 0;
    uint32_t _position = 0;
};

} // namespace kiln::experimental
