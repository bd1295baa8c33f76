#include "kiln/audio/AudioDecoderWav.h"

#include "kiln/platform/FileUtils.h"

#include <cstring>

namespace kiln::experimental {

namespace {
bool readExact(FILE* file, void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, file) == size;
}

uint32_t le32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t le16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
} // namespace

AudioDecoderWav::~AudioDecoderWav()
{
    close();
}

bool AudioDecoderWav::open(const std::string& path)
{
    close();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return false;
    }
    _file = std::fopen(fullPath.c_str(), "rb");
    if (!_file) {
        return false;
    }
    unsigned char header[12];
    if (!readExact(_file, header, sizeof(header)) || std::memcmp(header, "RIFF", 4) != 0
        || std::memcmp(header + 8, "WAVE", 4) != 0) {
        close();
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;
    for (;;) {
        unsigned char chunk[8];
        if (!readExact(_file, chunk, sizeof(chunk))) {
            close();
            return false;
        }
        uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[40] = {};
            if (size < 16 || !readExact(_file, format, size < sizeof(format) ? size : sizeof(format))) {
                close();
                return false;
            }
            uint16_t tag = le16(format);
            if (tag == kFormatExtensible && size >= 40) {
                tag = le16(format + 24); // the sub-format's first two bytes hold the plain tag
            }
            if (tag != kFormatPcm) {
                close();
                return false;
            }
            channels = le16(format + 2);
            rate = le32(format + 4);
            blockAlign = le16(format + 12);
            bits = le16(format + 14);
            haveFormat = true;
            // Skip what lies past the part read, and the pad byte of an odd size.
            long rest = static_cast<long>(size) + static_cast<long>(size & 1)
                - static_cast<long>(size < sizeof(format) ? size : sizeof(format));
            if (rest > 0 && std::fseek(_file, rest, SEEK_CUR) != 0) {
                close();
                return false;
            }
            continue;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || bits != 16 || channels == 0 || channels > 2 || rate == 0
                || blockAlign != channels * 2) {
                close();
                return false;
            }
            _dataOffset = std::ftell(_file);
            // A size past the end of the file (a recording cut short) counts what is there.
            std::fseek(_file, 0, SEEK_END);
            long end = std::ftell(_file);
            uint64_t available = end > _dataOffset ? static_cast<uint64_t>(end - _dataOffset) : 0;
            uint64_t bytes = size < available ? size : available;
            std::fseek(_file, _dataOffset, SEEK_SET);
            _channelCount = channels;
            _sampleRate = rate;
            _bytesPerFrame = blockAlign;
            _totalFrames = static_cast<uint32_t>(bytes / blockAlign);
            _position = 0;
            _isOpened = true;
            return true;
        }
        if (size > 0
            && std::fseek(_file, static_cast<long>(size) + static_cast<long>(size & 1), SEEK_CUR) != 0) {
            close();
            return false;
        }
    }
}

void AudioDecoderWav::close()
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _isOpened = false;
}

uint32_t AudioDecoderWav::read(uint32_t frameCount, char* buffer)
{
    if (!_isOpened || _position >= _totalFrames) {
        return 0;
    }
    uint32_t frames = frameCount < _totalFrames - _position ? frameCount : _totalFrames - _position;
    size_t got = std::fread(buffer, _bytesPerFrame, frames, _file);
    _position += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

bool AudioDecoderWav::seek(uint32_t frameOffset)
{
    if (!_isOpened || frameOffset > _totalFrames) {
        return false;
    }
    if (std::fseek(_file, _dataOffset + static_cast<long>(frameOffset) * _bytesPerFrame, SEEK_SET) != 0) {
        return false;
    }
    _position = frameOffset;
    return true;
}

uint32_t AudioDecoderWav::tell() const
{
    return _position;
}

} // namespace kiln::experimental
