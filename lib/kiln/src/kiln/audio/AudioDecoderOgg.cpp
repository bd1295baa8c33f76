#include "kiln/audio/AudioDecoderOgg.h"

#include "kiln/platform/FileUtils.h"

namespace kiln::experimental {

AudioDecoderOgg::~AudioDecoderOgg()
{
    close();
}

bool AudioDecoderOgg::open(const std::string& path)
{
    close();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty() || ov_fopen(fullPath.c_str(), &_file) != 0) {
        return false;
    }
    vorbis_info* info = ov_info(&_file, -1);
    ogg_int64_t total = ov_pcm_total(&_file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || total < 0) {
        // A stream libvorbisfile opened but cannot describe is of no use to the cache.
        ov_clear(&_file);
        return false;
    }
    _sampleRate = static_cast<uint32_t>(info->rate);
    _channelCount = static_cast<uint32_t>(info->channels);
    _bytesPerFrame = _channelCount * 2;
    _totalFrames = static_cast<uint32_t>(total);
    _isOpened = true;
    return true;
}

void AudioDecoderOgg::close()
{
    if (_isOpened) {
        ov_clear(&_file);
        _isOpened = false;
    }
}

uint32_t AudioDecoderOgg::read(uint32_t frameCount, char* buffer)
{
    if (!_isOpened || _bytesPerFrame == 0) {
        return 0;
    }
    // ov_read hands out at most one packet per call; keep whole frames only.
    long wanted = static_cast<long>(frameCount) * _bytesPerFrame;
    long done = 0;
    int holes = 0;
    while (done < wanted) {
        int section = 0;
        long got = ov_read(&_file, buffer + done, static_cast<int>(wanted - done), 0, 2, 1, &section);
        if (got == OV_HOLE && ++holes < 64) {
            continue; // a gap in the stream: libvorbisfile resynchronises on the next call
        }
        if (got <= 0) {
            break;
        }
        done += got;
    }
    return static_cast<uint32_t>(done / _bytesPerFrame);
}

bool AudioDecoderOgg::seek(uint32_t frameOffset)
{
    return _isOpened && ov_pcm_seek(&_file, frameOffset) == 0;
}

uint32_t AudioDecoderOgg::tell() const
{
    if (!_isOpened) {
        return 0;
    }
    ogg_int64_t position = ov_pcm_tell(&_file);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

} // namespace kiln::experimental
