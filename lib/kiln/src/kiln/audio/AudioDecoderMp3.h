#pragma once

#include "kiln/audio/AudioDecoder.h"

struct mpg123_handle_struct;

namespace kiln::experimental {

// MP3 through libmpg123, always delivered as signed 16-bit samples: a stream the library
// would hand out as 32-bit float is switched to 16-bit output, because the cache and the
// players declare 16-bit formats to OpenAL.
class AudioDecoderMp3 : public AudioDecoder {
public:
    AudioDecoderMp3();
    ~AudioDecoderMp3() override;

    bool open(const std::string& path) override;
    void close() override;
    uint32_t read(uint32_t frameCount, char* buffer) override;
    bool seek(uint32_t frameOffset) override;
    uint32_t tell() const override;

    // Initialises libmpg123 once per process; true when it is ready.
    static bool lazyInit();
    // Shuts libmpg123 down when it was initialised (called by the audio engine's end).
    static void destroy();

private:
    mpg123_handle_struct* _handle = nullptr;
};

} // namespace kiln::experimental
