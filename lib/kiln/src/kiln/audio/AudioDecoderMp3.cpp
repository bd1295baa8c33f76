#include "kiln/audio/AudioDecoderMp3.h"

#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

#include <mpg123.h>

#include <mutex>

namespace kiln::experimental {

namespace {
std::mutex g_initMutex;
bool g_initialised = false;
} // namespace

bool AudioDecoderMp3::lazyInit()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initialised) {
        return true;
    }
    int error = mpg123_init();
    if (error != MPG123_OK) {
        kiln::log("E/AudioDecoderMp3 (50): Basic setup goes wrong: %s", mpg123_plain_strerror(error));
        return false;
    }
    g_initialised = true;
    return true;
}

void AudioDecoderMp3::destroy()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initialised) {
        mpg123_exit();
        g_initialised = false;
    }
}

AudioDecoderMp3::AudioDecoderMp3()
{
    lazyInit();
}

AudioDecoderMp3::~AudioDecoderMp3()
{
    close();
}

bool AudioDecoderMp3::open(const std::string& path)
{
    close();
    if (!lazyInit()) {
        return false;
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return false;
    }
    int error = MPG123_OK;
    _handle = mpg123_new(nullptr, &error);
    if (!_handle) {
        kiln::log("E/AudioDecoderMp3 (90): Basic setup goes wrong: %s", mpg123_plain_strerror(error));
        return false;
    }
    // Decoding errors go through our log, not libmpg123's own stderr output.
    mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(_handle, fullPath.c_str()) != MPG123_OK
        || mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK) {
        kiln::log("E/AudioDecoderMp3 (97): Trouble with mpg123: %s\n", mpg123_strerror(_handle));
        close();
        return false;
    }
    if (encoding != MPG123_ENC_SIGNED_16 && encoding != MPG123_ENC_FLOAT_32) {
        kiln::log("E/AudioDecoderMp3 (114): Bad encoding: 0x%x!\n", static_cast<unsigned>(encoding));
        close();
        return false;
    }
    // Whatever the library would pick, the output is signed 16-bit.
    mpg123_format_none(_handle);
    if (channels <= 0 || rate <= 0
        || mpg123_format(_handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        kiln::log("E/AudioDecoderMp3 (114): Bad encoding: 0x%x!\n", static_cast<unsigned>(encoding));
        close();
        return false;
    }
    mpg123_scan(_handle);
    off_t length = mpg123_length(_handle);
    if (length < 0) {
        kiln::log("E/AudioDecoderMp3 (97): Trouble with mpg123: %s\n", mpg123_strerror(_handle));
        close();
        return false;
    }
    _sampleRate = static_cast<uint32_t>(rate);
    _channelCount = static_cast<uint32_t>(channels);
    _bytesPerFrame = _channelCount * 2;
    _totalFrames = static_cast<uint32_t>(length);
    _isOpened = true;
    return true;
}

void AudioDecoderMp3::close()
{
    if (_handle) {
        mpg123_close(_handle);
        mpg123_delete(_handle);
        _handle = nullptr;
    }
    _isOpened = false;
}

uint32_t AudioDecoderMp3::read(uint32_t frameCount, char* buffer)
{
    if (!_isOpened || _bytesPerFrame == 0) {
        return 0;
    }
    size_t done = 0;
    size_t wanted = static_cast<size_t>(frameCount) * _bytesPerFrame;
    int error = mpg123_read(_handle, reinterpret_cast<unsigned char*>(buffer), wanted, &done);
    if (error == MPG123_NEW_FORMAT && done == 0) {
        // The format was fixed at open; the notice carries no samples.
        error = mpg123_read(_handle, reinterpret_cast<unsigned char*>(buffer), wanted, &done);
    }
    if (error == MPG123_ERR) {
        kiln::log("E/AudioDecoderMp3 (160): Trouble with mpg123: %s\n", mpg123_strerror(_handle));
        return 0;
    }
    return static_cast<uint32_t>(done / _bytesPerFrame);
}

bool AudioDecoderMp3::seek(uint32_t frameOffset)
{
    if (!_isOpened) {
        return false;
    }
    off_t offset = mpg123_seek(_handle, static_cast<off_t>(frameOffset), SEEK_SET);
    return offset >= 0 && offset == static_cast<off_t>(frameOffset);
}

uint32_t AudioDecoderMp3::tell() const
{
    if (!_isOpened) {
        return 0;
    }
    off_t position = mpg123_tell(_handle);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

} // namespace kiln::experimental
