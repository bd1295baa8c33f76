// The GPU container readers of kiln::Image: PVR (versions 2 and 3), PKM (ETC1) and
// DDS (S3TC, ATC). Where the GL takes a format, the image's levels point into its
// source bytes; otherwise each level is decoded in software into pixels of its own.
// Every declared size is checked against the bytes actually present.
#include "kiln/platform/AtitcDecoder.h"
#include "kiln/platform/Etc1Decoder.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/PvrtcDecoder.h"
#include "kiln/platform/S3tcDecoder.h"
#include "kiln/renderer/TextureContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace kiln {

namespace {

using PF = Texture2D::PixelFormat;

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t be16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

const std::map<uint32_t, PF>& pvrV2Formats()
{
    static const std::map<uint32_t, PF> table = {
        { 0x10, PF::RGBA4444 },
        { 0x11, PF::RGB5A1 },
        { 0x12, PF::RGBA8888 },
        { 0x13, PF::RGB565 },
        { 0x15, PF::RGB888 },
        { 0x16, PF::I8 },
        { 0x17, PF::AI88 },
        { 0x18, PF::PVRTC2A },
        { 0x19, PF::PVRTC4A },
        { 0x1A, PF::BGRA8888 },
        { 0x1B, PF::A8 },
    };
    return table;
}

constexpr uint64_t channels(char c0, char c1, char c2, char c3, int b0, int b1, int b2, int b3)
{
    const uint64_t low = static_cast<uint64_t>(static_cast<uint8_t>(c0))
        | (static_cast<uint64_t>(static_cast<uint8_t>(c1)) << 8)
        | (static_cast<uint64_t>(static_cast<uint8_t>(c2)) << 16)
        | (static_cast<uint64_t>(static_cast<uint8_t>(c3)) << 24);
    const uint64_t high = static_cast<uint64_t>(b0) | (static_cast<uint64_t>(b1) << 8)
        | (static_cast<uint64_t>(b2) << 16) | (static_cast<uint64_t>(b3) << 24);
    return low | (high << 32);
}

constexpr uint64_t kPvr3Bgra8888 = channels('b', 'g', 'r', 'a', 8, 8, 8, 8);

const std::map<uint64_t, PF>& pvrV3Formats()
{
    static const std::map<uint64_t, PF> table = {
        { 0, PF::PVRTC2 },
        { 1, PF::PVRTC2A },
        { 2, PF::PVRTC4 },
        { 3, PF::PVRTC4A },
        { 6, PF::ETC },
        { kPvr3Bgra8888, PF::BGRA8888 },
        { channels('r', 'g', 'b', 'a', 8, 8, 8, 8), PF::RGBA8888 },
        { channels('r', 'g', 'b', 'a', 4, 4, 4, 4), PF::RGBA4444 },
        { channels('r', 'g', 'b', 'a', 5, 5, 5, 1), PF::RGB5A1 },
        { channels('r', 'g', 'b', 0, 5, 6, 5, 0), PF::RGB565 },
        { channels('r', 'g', 'b', 0, 8, 8, 8, 0), PF::RGB888 },
        { channels('a', 0, 0, 0, 8, 0, 0, 0), PF::A8 },
        { channels('l', 0, 0, 0, 8, 0, 0, 0), PF::I8 },
        { channels('l', 'a', 0, 0, 8, 8, 0, 0), PF::AI88 },
    };
    return table;
}

bool pvr3Supported(uint64_t format)
{
    if ((format >> 32) == 0) {
        switch (format) {
        case 7:
        case 9:
        case 11:
            return texture_context::supportsS3TC();
        case 0:
        case 1:
        case 2:
        case 3:
        case 6:
            return true;
        default:
            return false;
        }
    }
    if (format == kPvr3Bgra8888)
        return texture_context::supportsBGRA8888();
    return pvrV3Formats().count(format) != 0;
}

// Bits per pixel of the format the GL receives, or 0 when the GL cannot take it.
int deviceBitsPerPixel(PF fileFormat, PF* deviceFormat)
{
    *deviceFormat = Image::getDevicePixelFormat(fileFormat);
    const auto& table = Texture2D::getPixelFormatInfoMap();
    auto it = table.find(*deviceFormat);
    return it == table.end() ? 0 : it->second.bpp;
}

size_t etc1Size(int width, int height)
{
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) * 8;
}

} // namespace

Texture2D::PixelFormat Image::getDevicePixelFormat(Texture2D::PixelFormat format)
{
    switch (format) {
    case PF::PVRTC2:
    case PF::PVRTC2A:
    case PF::PVRTC4:
    case PF::PVRTC4A:
        return texture_context::supportsPVRTC() ? format : PF::RGBA8888;
    case PF::ETC:
        return PF::RGB888;
    default:
        return format;
    }
}

bool Image::isPkmHeaderValid(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < 16)
        return false;
    if (std::memcmp(data, "PKM ", 4) != 0 || data[4] != '1' || data[5] != '0' || be16(data + 6) != 0)
        return false;
    const unsigned encodedWidth = be16(data + 8), encodedHeight = be16(data + 10);
    const unsigned width = be16(data + 12), height = be16(data + 14);
    return encodedWidth >= width && encodedWidth < width + 4 && encodedHeight >= height
        && encodedHeight < height + 4;
}

uint16_t Image::getPkmWidth(const unsigned char* data)
{
    return be16(data + 12);
}
uint16_t Image::getPkmHeight(const unsigned char* data)
{
    return be16(data + 14);
}

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen)
{
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < 52 || std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    _hasPremultipliedAlpha = getPVRImagesHavePremultipliedAlpha();
    const auto& types = pvrV2Formats();
    auto type = types.find(le32(data + 16) & 0xFF);
    if (type == types.end())
        return false;
    PF device;
    int bpp = deviceBitsPerPixel(type->second, &device);
    if (bpp == 0)
        return false;
    const int width = static_cast<int>(le32(data + 8));
    const int height = static_cast<int>(le32(data + 4));
    const uint32_t dataLength = le32(data + 20);
    // The declared level data must be present in full.
    if (dataLength > static_cast<uint64_t>(dataLen - 52) || !sizeAllowed(le32(data + 8), le32(data + 4)))
        return false;
    _renderFormat = device;
    _width = width;
    _height = height;

    const bool decodePvrtc = !texture_context::supportsPVRTC();
    const unsigned char* levels = data + 52;
    uint32_t offset = 0;
    int w = width, h = height;
    _numberOfMipmaps = 0;
    while (offset < dataLength) {
        if (_numberOfMipmaps >= kMaxMipmaps)
            return false;
        int blockW = 1, blockH = 1, levelBpp = bpp;
        bool decoded = false;
        bool twoBpp = false;
        switch (type->second) {
        case PF::PVRTC2A:
            blockW = 8, blockH = 4, levelBpp = 2, decoded = decodePvrtc, twoBpp = true;
            break;
        case PF::PVRTC4A:
            blockW = 4, blockH = 4, levelBpp = 4, decoded = decodePvrtc;
            break;
        case PF::BGRA8888:
            if (!texture_context::supportsBGRA8888())
                return false;
            break;
        default:
            break;
        }
        const int64_t across = std::max(2, w / blockW);
        const int64_t down = std::max(2, h / blockH);
        const int64_t levelSize = across * down * (blockW * blockH * levelBpp / 8);
        const uint32_t packet = static_cast<uint32_t>(std::min<int64_t>(levelSize, dataLength - offset));
        MipmapInfo& level = _mipmaps[_numberOfMipmaps];
        if (decoded) {
            if (packet < pvrtc::levelSize(w, h, twoBpp))
                return false;
            level.address = decompressPvrtc(levels + offset, w, h, twoBpp);
            if (!level.address)
                return false;
            _unpack = true;
            level.len = w * h * 4;
        } else {
            level.address = const_cast<unsigned char*>(levels) + offset;
            level.len = static_cast<int32_t>(packet);
        }
        ++_numberOfMipmaps;
        offset += packet;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (_numberOfMipmaps == 0)
        return false;
    if (_unpack) {
        _data = _mipmaps[0].address;
        _dataLen = _mipmaps[0].len;
    } else {
        _data = const_cast<unsigned char*>(levels);
        _dataLen = dataLen - 52;
    }
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < 52 || !(data[0] == 'P' && data[1] == 'V' && data[2] == 'R' && data[3] == 3))
        return false;
    const uint64_t pixelFormat
        = static_cast<uint64_t>(le32(data + 8)) | (static_cast<uint64_t>(le32(data + 12)) << 32);
    if (!pvr3Supported(pixelFormat))
        return false;
    const auto& formats = pvrV3Formats();
    auto format = formats.find(pixelFormat);
    if (format == formats.end())
        return false;
    PF device;
    const int bpp = deviceBitsPerPixel(format->second, &device);
    if (bpp == 0)
        return false;
    if (le32(data + 4) & 2)
        _hasPremultipliedAlpha = true;

    const uint32_t count = le32(data + 44);
    const uint32_t metadata = le32(data + 48);
    if (count == 0 || count > static_cast<uint32_t>(kMaxMipmaps)
        || metadata > static_cast<uint64_t>(dataLen - 52) || !sizeAllowed(le32(data + 28), le32(data + 24)))
        return false;
    _renderFormat = device;
    _width = static_cast<int>(le32(data + 28));
    _height = static_cast<int>(le32(data + 24));
    const unsigned char* levels = data + 52 + metadata;
    const int64_t dataLeft = dataLen - 52 - static_cast<int64_t>(metadata);
    const bool decodePvrtc = !texture_context::supportsPVRTC();

    int64_t offset = 0;
    int w = _width, h = _height;
    _numberOfMipmaps = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int blockW = 1, blockH = 1, levelBpp = bpp;
        enum { Plain, Pvrtc2, Pvrtc4, Etc1 } kind = Plain;
        switch (pixelFormat) {
        case 0:
        case 1:
            blockW = 8, blockH = 4, levelBpp = 2, kind = decodePvrtc ? Pvrtc2 : Plain;
            break;
        case 2:
        case 3:
            blockW = 4, blockH = 4, levelBpp = 4, kind = decodePvrtc ? Pvrtc4 : Plain;
            break;
        case 6:
            blockW = 4, blockH = 4, levelBpp = 4, kind = Etc1;
            break;
        default:
            if (pixelFormat == kPvr3Bgra8888 && !texture_context::supportsBGRA8888())
                return false;
            break;
        }
        const int64_t across = std::max(2, w / blockW);
        const int64_t down = std::max(2, h / blockH);
        const int64_t levelSize = across * down * (blockW * blockH * levelBpp / 8);
        const int64_t packet = std::max<int64_t>(0, std::min(levelSize, dataLeft - offset));
        MipmapInfo& level = _mipmaps[_numberOfMipmaps];
        const unsigned char* src = levels + offset;
        if (kind == Pvrtc2 || kind == Pvrtc4) {
            if (static_cast<size_t>(packet) < pvrtc::levelSize(w, h, kind == Pvrtc2))
                return false;
            level.address = decompressPvrtc(src, w, h, kind == Pvrtc2);
            if (!level.address)
                return false;
            _unpack = true;
            level.len = w * h * 4;
        } else if (kind == Etc1) {
            if (static_cast<size_t>(dataLeft - offset) < etc1Size(w, h))
                return false;
            const size_t size = static_cast<size_t>(w) * h * 3;
            level.address = static_cast<unsigned char*>(std::malloc(size));
            if (!level.address)
                return false;
            _unpack = true;
            ++_numberOfMipmaps; // owned from here on, freed with the image
            if (decodeEtc1Image(src, level.address, w, h, 3, w * 3) != 0)
                return false;
            --_numberOfMipmaps;
            level.len = static_cast<int32_t>(size);
        } else {
            if (packet <= 0)
                return false;
            level.address = const_cast<unsigned char*>(src);
            level.len = static_cast<int32_t>(packet);
        }
        ++_numberOfMipmaps;
        offset += packet;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (_unpack) {
        _data = _mipmaps[0].address;
        _dataLen = _mipmaps[0].len;
    } else {
        _data = const_cast<unsigned char*>(levels);
        _dataLen = static_cast<ssize_t>(dataLeft);
    }
    return true;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen)
{
    if (!isPkmHeaderValid(data, dataLen))
        return false;
    const int width = getPkmWidth(data);
    const int height = getPkmHeight(data);
    if (width == 0 || height == 0 || static_cast<size_t>(dataLen - 16) < etc1Size(width, height))
        return false;
    if (!allocatePixels(static_cast<int64_t>(width) * height * 3))
        return false;
    _width = width;
    _height = height;
    _renderFormat = PF::RGB888;
    return decodeEtc1Image(data + 16, _data, width, height, 3, width * 3) == 0;
}

namespace {

struct DdsLayout {
    int blockSize;
    PF compressedFormat;
    int variant; // 1, 3 or 5 for the software decoders
};

bool readDdsHeader(const unsigned char* data, ssize_t dataLen, bool atc, DdsLayout* layout)
{
    if (!data || dataLen < 128 || std::memcmp(data, "DDS", 3) != 0)
        return false;
    const unsigned char* fourCC = data + 84;
    if (!atc) {
        if (std::memcmp(fourCC, "DXT1", 4) == 0)
            *layout = { 8, PF::S3TC_DXT1, 1 };
        else if (std::memcmp(fourCC, "DXT3", 4) == 0)
            *layout = { 16, PF::S3TC_DXT3, 3 };
        else if (std::memcmp(fourCC, "DXT5", 4) == 0)
            *layout = { 16, PF::S3TC_DXT5, 5 };
        else
            return false;
    } else {
        if (std::memcmp(fourCC, "ATC ", 4) == 0)
            *layout = { 8, PF::ATC_RGB, 1 };
        else if (std::memcmp(fourCC, "ATCA", 4) == 0)
            *layout = { 16, PF::ATC_EXPLICIT_ALPHA, 3 };
        else if (std::memcmp(fourCC, "ATCI", 4) == 0)
            *layout = { 16, PF::ATC_INTERPOLATED_ALPHA, 5 };
        else
            return false;
    }
    return true;
}

} // namespace

bool Image::isDdsOf(const unsigned char* data, ssize_t dataLen, bool atc)
{
    DdsLayout layout;
    return readDdsHeader(data, dataLen, atc, &layout);
}

// Shared by the S3TC and ATC readers: lays out (or decodes) the levels of a DDS file.
bool Image::initWithDdsData(const unsigned char* data, ssize_t dataLen, bool atc, bool glSupports)
{
    DdsLayout layout;
    if (!readDdsHeader(data, dataLen, atc, &layout))
        return false;
    const uint32_t width = le32(data + 16);
    const uint32_t height = le32(data + 12);
    uint32_t count = le32(data + 28);
    if (count == 0)
        count = 1;
    if (count > static_cast<uint32_t>(Image::kMaxMipmaps) || width == 0 || height == 0
        || width > static_cast<uint32_t>(Image::kMaxDimension)
        || height > static_cast<uint32_t>(Image::kMaxDimension)
        || static_cast<int64_t>(width) * height > Image::kMaxImagePixels)
        return false;
    const unsigned char* blocks = data + 128;
    const int64_t available = dataLen - 128;

    // First pass: level sizes, checked against the bytes present.
    int64_t compressedOffset = 0, decodedSize = 0;
    int levels = 0;
    for (uint32_t i = 0, w = width, h = height; i < count && (w || h); ++i, w >>= 1, h >>= 1) {
        const int64_t lw = std::max<uint32_t>(w, 1), lh = std::max<uint32_t>(h, 1);
        const int64_t size = ((lw + 3) / 4) * ((lh + 3) / 4) * layout.blockSize;
        if (compressedOffset + size > available)
            return false;
        compressedOffset += size;
        decodedSize += lw * lh * 4;
        ++levels;
    }
    if (!glSupports) {
        if (decodedSize > INT32_MAX)
            return false;
        auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(decodedSize), 1));
        if (!pixels)
            return false;
        _pixelData.fastSet(pixels, static_cast<ssize_t>(decodedSize));
        _renderFormat = PF::RGBA8888;
        _data = pixels;
        _dataLen = static_cast<ssize_t>(decodedSize);
    } else {
        _renderFormat = layout.compressedFormat;
        _data = const_cast<unsigned char*>(blocks);
        _dataLen = static_cast<ssize_t>(available);
    }
    compressedOffset = 0;
    decodedSize = 0;
    uint32_t w = width, h = height;
    for (int i = 0; i < levels; ++i, w >>= 1, h >>= 1) {
        const int lw = static_cast<int>(std::max<uint32_t>(w, 1)),
                  lh = static_cast<int>(std::max<uint32_t>(h, 1));
        const int64_t size = static_cast<int64_t>((lw + 3) / 4) * ((lh + 3) / 4) * layout.blockSize;
        if (glSupports) {
            _mipmaps[i].address = const_cast<unsigned char*>(blocks) + compressedOffset;
            _mipmaps[i].len = static_cast<int32_t>(size);
        } else {
            unsigned char* dst = _pixelData.getBytes() + decodedSize;
            if (atc)
                decodeAtitc(
                    blocks + compressedOffset, dst, lw, lh, static_cast<AtitcVariant>(layout.variant));
            else
                decodeS3tc(blocks + compressedOffset, dst, lw, lh, static_cast<S3tcVariant>(layout.variant));
            _mipmaps[i].address = dst;
            _mipmaps[i].len = lw * lh * 4;
            decodedSize += static_cast<int64_t>(lw) * lh * 4;
        }
        compressedOffset += size;
    }
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    _numberOfMipmaps = levels;
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen)
{
    return initWithDdsData(data, dataLen, false, texture_context::supportsS3TC());
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen)
{
    return initWithDdsData(data, dataLen, true, texture_context::supportsATITC());
}

} // namespace kiln
