#pragma once

#include "kiln/audio/AudioDecoder.h"

#include <vorbis/vorbisfile.h>

namespace kiln::experimental {

// Ogg Vorbis through libvorbisfile.
class AudioDecoderOgg : public AudioDecoder {
public:
    AudioDecoderOgg() = default;
    ~AudioDecoderOgg() override;

    bool open(const std::string& path) override;
    void close() override;
    uint32_t read(uint32_t frameCount, char* buffer) override;
    bool seek(uint32_t frameOffset) override;
    uint32_t tell() const override;

private:
    mutable OggVorbis_File _file {};
};

} // namespace kiln::experimental
