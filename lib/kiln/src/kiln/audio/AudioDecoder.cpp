#include "kiln/audio/AudioDecoder.h"

#include "kiln/audio/AudioDecoderMp3.h"
#include "kiln/audio/AudioDecoderOgg.h"
#include "kiln/audio/AudioDecoderWav.h"
#include "kiln/platform/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kiln::experimental {

namespace {
AudioDecoder::Factory& factory()
{
    static AudioDecoder::Factory s_factory;
    return s_factory;
}
} // namespace

void AudioDecoder::setFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

AudioDecoder* AudioDecoder::createDecoder(const std::string& path, bool acceptWav)
{
    if (factory()) {
        return factory()(path);
    }
    std::string extension = FileUtils::getInstance()->getFileExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".ogg") {
        return new AudioDecoderOgg();
    }
    if (extension == ".mp3") {
        return new AudioDecoderMp3();
    }
    if (acceptWav && extension == ".wav") {
        return new AudioDecoderWav();
    }
    return nullptr;
}

uint32_t AudioDecoder::readFixedFrames(uint32_t frameCount, char* buffer)
{
    uint32_t framesRead = 0;
    while (framesRead < frameCount) {
        uint32_t got = read(frameCount - framesRead, buffer + framesRead * _bytesPerFrame);
        if (got == 0) {
            break;
        }
        framesRead += got;
    }
    if (framesRead < frameCount) {
        std::memset(buffer + framesRead * _bytesPerFrame, 0, (frameCount - framesRead) * _bytesPerFrame);
    }
    return framesRead;
}

} // namespace kiln::experimental
