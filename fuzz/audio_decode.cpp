// Feeds arbitrary bytes to the sound decoders (Ogg Vorbis, MP3 and WAV) through a file, the
// way the audio cache reads them: open, read every frame, seek and read again. None may
// crash, leak or read out of bounds, whatever the input.
#include "kiln/audio/AudioDecoderMp3.h"
#include "kiln/audio/AudioDecoderOgg.h"
#include "kiln/audio/AudioDecoderWav.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One scratch file per process and extension, rewritten for every input.
std::string scratchFile(const char* extension)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kiln_audio_fuzz_" + std::to_string(getpid())
        + extension;
}

void exercise(kiln::experimental::AudioDecoder& decoder, const std::string& path)
{
    if (!decoder.open(path)) {
        return;
    }
    const uint32_t bytesPerFrame = decoder.getBytesPerFrame();
    if (bytesPerFrame == 0 || bytesPerFrame > 64) {
        return;
    }
    std::vector<char> buffer(1024 * bytesPerFrame);
    uint32_t total = 0;
    // Bounded: a tiny input can not announce more sound than this is worth decoding.
    while (total < (1u << 20)) {
        uint32_t got = decoder.read(1024, buffer.data());
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (decoder.seek(0)) {
        decoder.readFixedFrames(1024, buffer.data());
    }
    decoder.seek(decoder.getTotalFrames());
    decoder.readFixedFrames(1024, buffer.data());
    decoder.tell();
    decoder.close();
}

void decodeAs(
    const uint8_t* data, size_t size, const char* extension, kiln::experimental::AudioDecoder& decoder)
{
    const std::string path = scratchFile(extension);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    exercise(decoder, path);
    std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16)) {
        return 0;
    }
    kiln::experimental::AudioDecoderOgg ogg;
    decodeAs(data, size, ".ogg", ogg);
    kiln::experimental::AudioDecoderMp3 mp3;
    decodeAs(data, size, ".mp3", mp3);
    kiln::experimental::AudioDecoderWav wav;
    decodeAs(data, size, ".wav", wav);
    return 0;
}
