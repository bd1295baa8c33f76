#include "kiln/platform/Image.h"

#include "kiln/base/ZipUtils.h"
#include "kiln/platform/FileUtils.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kiln {

namespace {

std::atomic<bool> gPvrHavePremultipliedAlpha { false };
std::atomic<uint64_t> gDecodeCount { 0 };

// ---- PNG -------------------------------------------------------------------------
//
// libpng reports errors by long-jumping out of its calls. Everything that must survive
// such a jump lives in this plain struct, owned by the caller; the decode function has
// no locals with destructors.

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

struct PngResult {
    unsigned char* pixels; // malloc'ed, handed to the image on success
    png_bytep* rows; // malloc'ed row pointers, freed by the caller
    size_t size;
    int width;
    int height;
    int colorType;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "pngReaderCallback failed");
        return;
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void pngSilentWarning(png_structp, png_const_charp) { }
void pngErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

bool decodePng(PngSource* source, PngResult* result)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorExit, pngSilentWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        std::free(result->pixels);
        result->pixels = nullptr;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Refuse oversized headers before libpng allocates anything for them.
    png_set_user_limits(png, Image::kMaxDimension, Image::kMaxDimension);
    png_set_read_fn(png, source, pngReadCallback);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    png_uint_32 colorType = png_get_color_type(png, info);
    if (static_cast<int64_t>(width) * height > Image::kMaxImagePixels)
        png_error(png, "image too large");

    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    png_read_update_info(png, info);
    colorType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);

    result->width = static_cast<int>(width);
    result->height = static_cast<int>(height);
    result->colorType = static_cast<int>(colorType);
    result->size = rowBytes * height;
    result->pixels = static_cast<unsigned char*>(std::malloc(result->size));
    // The row pointers live in the caller's result, so a jump out of png_read_image
    // leaves nothing behind that the caller does not free.
    result->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!result->pixels || !result->rows)
        png_error(png, "out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        result->rows[i] = result->pixels + i * rowBytes;
    png_read_image(png, result->rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG ------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    // The library's message is formatted and discarded: decoding simply fails.
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegSilentMessage(j_common_ptr) { }

struct JpegResult {
    unsigned char* pixels;
    size_t size;
    int width;
    int height;
    bool grey;
};

bool decodeJpeg(const unsigned char* data, size_t size, jpeg_decompress_struct* cinfo, JpegError* error,
    JpegResult* result)
{
    cinfo->err = jpeg_std_error(&error->pub);
    error->pub.error_exit = jpegErrorExit;
    error->pub.output_message = jpegSilentMessage;
    if (setjmp(error->jump)) {
        std::free(result->pixels);
        result->pixels = nullptr;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE) {
        result->grey = true;
    } else {
        cinfo->out_color_space = JCS_RGB;
        result->grey = false;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > Image::kMaxDimension
        || cinfo->image_height > Image::kMaxDimension
        || static_cast<int64_t>(cinfo->image_width) * cinfo->image_height > Image::kMaxImagePixels) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_start_decompress(cinfo);
    result->width = static_cast<int>(cinfo->output_width);
    result->height = static_cast<int>(cinfo->output_height);
    const size_t rowBytes = static_cast<size_t>(cinfo->output_width) * cinfo->output_components;
    result->size = rowBytes * cinfo->output_height;
    result->pixels = static_cast<unsigned char*>(std::malloc(result->size));
    if (!result->pixels) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = result->pixels + static_cast<size_t>(cinfo->output_scanline) * rowBytes;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    // Destroyed without jpeg_finish_decompress: trailing garbage does not matter.
    jpeg_destroy_decompress(cinfo);
    return true;
}

// ---- TIFF ------------------------------------------------------------------------

struct TiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

tsize_t tiffRead(thandle_t fd, tdata_t buf, tsize_t size)
{
    auto* src = static_cast<TiffSource*>(fd);
    if (size <= 0 || static_cast<toff_t>(size) > src->size - src->offset)
        return 0;
    std::memcpy(buf, src->data + src->offset, static_cast<size_t>(size));
    src->offset += static_cast<toff_t>(size);
    return size;
}

toff_t tiffSeek(thandle_t fd, toff_t off, int whence)
{
    auto* src = static_cast<TiffSource*>(fd);
    // Offsets are unsigned here; from the current position or the end, a "negative"
    // offset wraps, and the unsigned sum is the intended position (the standard
    // length + offset for SEEK_END).
    toff_t target;
    if (whence == SEEK_CUR)
        target = src->offset + off;
    else if (whence == SEEK_END)
        target = src->size + off;
    else
        target = off;
    if (target >= src->size)
        return static_cast<toff_t>(-1);
    src->offset = target;
    return target;
}

toff_t tiffSize(thandle_t fd)
{
    return static_cast<TiffSource*>(fd)->size;
}
tsize_t tiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}
int tiffClose(thandle_t)
{
    return 0;
}
int tiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) { }

void silenceTiff()
{
    // libtiff prints to stderr by default; decoding failures are reported by result.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// ---- TGA -------------------------------------------------------------------------

enum TgaStatus {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,
    TGA_ERROR_INDEXED_COLOR = 3,
    TGA_ERROR_MEMORY = 4,
    TGA_ERROR_COMPRESSED_FILE = 5
};

struct TgaInfo {
    int status = TGA_OK;
    int type = 0;
    int pixelDepth = 0;
    int width = 0;
    int height = 0;
    bool flipped = false;
    size_t dataOffset = 18;
    unsigned char* pixels = nullptr; // malloc'ed
};

void swapRedBlue(unsigned char* pixel)
{
    std::swap(pixel[0], pixel[2]);
}

void readTga(const unsigned char* buffer, size_t size, TgaInfo* info)
{
    if (size <= 17) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    info->type = buffer[2];
    info->width = buffer[12] | (buffer[13] << 8);
    info->height = buffer[14] | (buffer[15] << 8);
    info->pixelDepth = buffer[16];
    info->flipped = (buffer[17] & 0x20) != 0;
    // The ID field and any colour map sit between the header and the pixels.
    const size_t idLength = buffer[0];
    const size_t mapLength = buffer[1] == 1 ? static_cast<size_t>(buffer[5] | (buffer[6] << 8)) : 0;
    const size_t mapEntryBytes = buffer[1] == 1 ? (buffer[7] + 7u) / 8u : 0;
    info->dataOffset = 18 + idLength + mapLength * mapEntryBytes;

    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return;
    }
    const int bytesPerPixel = info->pixelDepth / 8;
    if (info->pixelDepth % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4 || info->width == 0
        || info->height == 0) {
        info->status = TGA_ERROR_READING_FILE;
        return;
    }
    const int64_t total = static_cast<int64_t>(info->width) * info->height * bytesPerPixel;
    if (!(static_cast<int64_t>(info->width) * info->height <= Image::kMaxImagePixels)) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    info->pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(total)));
    if (!info->pixels) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    const size_t pixelCount = static_cast<size_t>(info->width) * info->height;
    if (info->type == 2 || info->type == 3) {
        if (info->dataOffset > size || size - info->dataOffset < static_cast<size_t>(total)) {
            info->status = TGA_ERROR_READING_FILE;
            return;
        }
        std::memcpy(info->pixels, buffer + info->dataOffset, static_cast<size_t>(total));
        if (bytesPerPixel >= 3)
            for (size_t i = 0; i < pixelCount; ++i)
                swapRedBlue(info->pixels + i * bytesPerPixel);
    } else {
        // Run-length: reading stops without error where the data ends; the pixels not
        // reached stay zero.
        std::memset(info->pixels, 0, static_cast<size_t>(total));
        size_t at = info->dataOffset;
        size_t written = 0;
        while (written < pixelCount && at < size) {
            const unsigned char packet = buffer[at++];
            const size_t count = (packet & 0x7F) + 1u;
            const bool run = (packet & 0x80) != 0;
            unsigned char value[4];
            if (run) {
                if (size - at < static_cast<size_t>(bytesPerPixel))
                    break;
                std::memcpy(value, buffer + at, bytesPerPixel);
                at += bytesPerPixel;
                if (bytesPerPixel >= 3)
                    swapRedBlue(value);
            }
            for (size_t i = 0; i < count && written < pixelCount; ++i, ++written) {
                unsigned char* dst = info->pixels + written * bytesPerPixel;
                if (run) {
                    std::memcpy(dst, value, bytesPerPixel);
                    continue;
                }
                if (size - at < static_cast<size_t>(bytesPerPixel)) {
                    at = size;
                    break;
                }
                std::memcpy(dst, buffer + at, bytesPerPixel);
                at += bytesPerPixel;
                if (bytesPerPixel >= 3)
                    swapRedBlue(dst);
            }
        }
    }
    if (info->flipped) {
        const size_t rowBytes = static_cast<size_t>(info->width) * bytesPerPixel;
        auto* row = static_cast<unsigned char*>(std::malloc(rowBytes));
        if (!row) {
            info->status = TGA_ERROR_MEMORY;
            return;
        }
        for (int y = 0; y < info->height / 2; ++y) {
            unsigned char* top = info->pixels + static_cast<size_t>(y) * rowBytes;
            unsigned char* bottom = info->pixels + static_cast<size_t>(info->height - 1 - y) * rowBytes;
            std::memcpy(row, top, rowBytes);
            std::memcpy(top, bottom, rowBytes);
            std::memcpy(bottom, row, rowBytes);
        }
        std::free(row);
    }
    info->status = TGA_OK;
}

} // namespace

// ---- Image -----------------------------------------------------------------------

Image::Image() = default;

Image::~Image()
{
    freeUnpackedLevels();
    delete _alphaImage;
}

void Image::freeUnpackedLevels()
{
    if (!_unpack)
        return;
    for (int i = 0; i < _numberOfMipmaps; ++i)
        std::free(_mipmaps[i].address);
    _unpack = false;
    _numberOfMipmaps = 0;
    _data = nullptr;
    _dataLen = 0;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    gPvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha()
{
    return gPvrHavePremultipliedAlpha;
}

uint64_t Image::decodeCount()
{
    return gDecodeCount;
}

bool Image::sizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension
        && width * height <= kMaxImagePixels;
}

bool Image::allocatePixels(int64_t size)
{
    if (size <= 0 || size > INT32_MAX)
        return false;
    auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (!bytes)
        return false;
    _pixelData.fastSet(bytes, static_cast<ssize_t>(size));
    _data = bytes;
    _dataLen = static_cast<ssize_t>(size);
    return true;
}

bool Image::isCompressed() const
{
    const auto& table = Texture2D::getPixelFormatInfoMap();
    auto it = table.find(_renderFormat);
    return it != table.end() && it->second.compressed;
}

bool Image::initWithImageFile(const std::string& path)
{
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull())
        return false;
    _filePath = path;
    _sourceData = std::move(data);
    const bool ok = initWithImageData(_sourceData.getBytes(), _sourceData.getSize());
    if (ok && _fileType == Format::ETC)
        searchAlphaImage();
    return ok;
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath)
{
    _filePath = fullPath;
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull())
        return false;
    _sourceData = std::move(data);
    return initWithImageData(_sourceData.getBytes(), _sourceData.getSize());
}

void Image::searchAlphaImage()
{
    const size_t dot = _filePath.find(".pkm");
    if (dot == std::string::npos)
        return;
    std::string alphaPath = _filePath;
    alphaPath.insert(dot, "_alpha");
    const size_t slash = alphaPath.rfind('/');
    if (slash != std::string::npos)
        alphaPath = alphaPath.substr(slash + 1);
    if (FileUtils::getInstance()->fullPathForFilename(alphaPath).empty())
        return;
    auto* alpha = new Image();
    if (!alpha->initWithImageFile(alphaPath)) {
        // A companion that failed to decode must not reach the texture.
        delete alpha;
        return;
    }
    delete _alphaImage;
    _alphaImage = alpha;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    _pixelData.clear();
    if (data && dataLen > 15 && ZipUtils::isKLZBuffer(data, dataLen)) {
        unsigned char* inflated = nullptr;
        // The KLZ reader may decipher in place, so it works on a buffer we own.
        Data copy;
        if (data == _sourceData.getBytes()) {
            copy = std::move(_sourceData);
        } else {
            copy.copy(data, dataLen);
        }
        const int len = ZipUtils::inflateKLZBuffer(copy.getBytes(), copy.getSize(), &inflated);
        if (len <= 0 || !inflated) {
            std::free(inflated);
            return false;
        }
        _sourceData.fastSet(inflated, len);
        data = _sourceData.getBytes();
        dataLen = _sourceData.getSize();
    } else if (data && dataLen > 1 && ZipUtils::isGZipBuffer(data, dataLen)) {
        unsigned char* inflated = nullptr;
        const ssize_t len = ZipUtils::inflateMemory(data, dataLen, &inflated);
        if (len <= 0 || !inflated) {
            std::free(inflated);
            return false;
        }
        _sourceData.fastSet(inflated, len);
        data = _sourceData.getBytes();
        dataLen = _sourceData.getSize();
    }
    if (!data || dataLen <= 0)
        return false;

    if (isPng(data, dataLen))
        _fileType = Format::PNG;
    else if (isJpg(data, dataLen))
        _fileType = Format::JPG;
    else if (isTiff(data, dataLen))
        _fileType = Format::TIFF;
    else if (isWebp(data, dataLen))
        _fileType = Format::WEBP;
    else if (isPvr(data, dataLen))
        _fileType = Format::PVR;
    else if (isEtc(data, dataLen))
        _fileType = Format::ETC;
    else if (isS3TC(data, dataLen))
        _fileType = Format::S3TC;
    else if (isATITC(data, dataLen))
        _fileType = Format::ATITC;
    else
        _fileType = Format::UNKNOWN;

    // Container levels the GL takes stay where they are: in bytes the image owns. Bytes
    // handed in by a caller are copied first, so the image never points into memory
    // that may go away before the texture is made.
    const bool levelsInPlace
        = _fileType == Format::PVR || _fileType == Format::S3TC || _fileType == Format::ATITC;
    if (levelsInPlace && data != _sourceData.getBytes()) {
        _sourceData.copy(data, dataLen);
        if (_sourceData.isNull())
            return false;
        data = _sourceData.getBytes();
    }

    ++gDecodeCount;
    bool ok = false;
    switch (_fileType) {
    case Format::PNG:
        ok = initWithPngData(data, dataLen);
        break;
    case Format::JPG:
        ok = initWithJpgData(data, dataLen);
        break;
    case Format::TIFF:
        ok = initWithTiffData(data, dataLen);
        break;
    case Format::WEBP:
        ok = initWithWebpData(data, dataLen);
        break;
    case Format::PVR:
        ok = initWithPVRData(data, dataLen);
        break;
    case Format::ETC:
        ok = initWithETCData(data, dataLen);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(data, dataLen);
        break;
    case Format::ATITC:
        ok = initWithATITCData(data, dataLen);
        break;
    default:
        ok = initWithTGAData(data, dataLen);
        break;
    }
    if (!ok) {
        _pixelData.clear();
        freeUnpackedLevels();
        _data = nullptr;
        _dataLen = 0;
        _numberOfMipmaps = 0;
    }
    // The source bytes stay only while the image data points into them.
    const bool dataInSource = _pixelData.isNull() && _data != nullptr && !_unpack;
    if (!dataInSource)
        _sourceData.clear();
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t, int width, int height, int, bool preMulti)
{
    if (width <= 0 || height <= 0 || !data || !sizeAllowed(width, height))
        return false;
    const ssize_t size = static_cast<ssize_t>(width) * height * 4;
    _sourceData.copy(data, size);
    if (_sourceData.isNull())
        return false;
    _data = _sourceData.getBytes();
    _dataLen = size;
    _unpack = false;
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    return true;
}

// ---- format tests ----------------------------------------------------------------

bool Image::isPng(const unsigned char* data, ssize_t dataLen)
{
    static const unsigned char signature[8] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
    return data && dataLen > 8 && std::memcmp(data, signature, 8) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen)
{
    return data && dataLen > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

bool Image::isTiff(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen <= 4)
        return false;
    return (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0)
        || (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42);
}

bool Image::isWebp(const unsigned char* data, ssize_t dataLen)
{
    return data && dataLen > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool Image::isPvr(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < 52)
        return false;
    return std::memcmp(data + 44, "PVR!", 4) == 0
        || (data[0] == 'P' && data[1] == 'V' && data[2] == 'R' && data[3] == 3);
}

bool Image::isEtc(const unsigned char* data, ssize_t dataLen)
{
    return isPkmHeaderValid(data, dataLen);
}

bool Image::isS3TC(const unsigned char* data, ssize_t dataLen)
{
    return isDdsOf(data, dataLen, false);
}

bool Image::isATITC(const unsigned char* data, ssize_t dataLen)
{
    return isDdsOf(data, dataLen, true);
}

// ---- decoders --------------------------------------------------------------------

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen)
{
    if (dataLen < 8 || !isPng(data, dataLen))
        return false;
    PngSource source { data, static_cast<size_t>(dataLen), 0 };
    PngResult result {};
    const bool ok = decodePng(&source, &result);
    std::free(result.rows);
    if (!ok)
        return false;
    if (result.width <= 0 || result.height <= 0) {
        std::free(result.pixels);
        return false;
    }
    switch (result.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        _renderFormat = Texture2D::PixelFormat::I8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        _renderFormat = Texture2D::PixelFormat::AI88;
        break;
    case PNG_COLOR_TYPE_RGB:
        _renderFormat = Texture2D::PixelFormat::RGB888;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        _renderFormat = Texture2D::PixelFormat::RGBA8888;
        break;
    default:
        std::free(result.pixels);
        return false;
    }
    _width = result.width;
    _height = result.height;
    _pixelData.fastSet(result.pixels, static_cast<ssize_t>(result.size));
    _data = _pixelData.getBytes();
    _dataLen = _pixelData.getSize();
    if (_renderFormat == Texture2D::PixelFormat::RGBA8888)
        premultipliedAlpha();
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    JpegResult result {};
    if (!decodeJpeg(data, static_cast<size_t>(dataLen), &cinfo, &error, &result))
        return false;
    _renderFormat = result.grey ? Texture2D::PixelFormat::I8 : Texture2D::PixelFormat::RGB888;
    _width = result.width;
    _height = result.height;
    _pixelData.fastSet(result.pixels, static_cast<ssize_t>(result.size));
    _data = _pixelData.getBytes();
    _dataLen = _pixelData.getSize();
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen)
{
    silenceTiff();
    TiffSource source { data, static_cast<toff_t>(dataLen), 0 };
    TIFF* tif = TIFFClientOpen(
        "file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap, tiffUnmap);
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    uint16_t bitsPerSample = 0, samplesPerPixel = 0, planarConfig = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planarConfig);
    if (!sizeAllowed(w, h) || !allocatePixels(static_cast<int64_t>(w) * h * 4)) {
        TIFFClose(tif);
        return false;
    }
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    _width = static_cast<int>(w);
    _height = static_cast<int>(h);
    // The RGBA reader gives R, G, B, A bytes per pixel (premultiplied by the library).
    auto* raster = static_cast<uint32_t*>(_TIFFmalloc(static_cast<tmsize_t>(w) * h * sizeof(uint32_t)));
    bool read = false;
    if (raster) {
        read = TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0) != 0;
        if (read) {
            std::memcpy(_data, raster, static_cast<size_t>(w) * h * 4);
            _hasPremultipliedAlpha = true;
        }
        _TIFFfree(raster);
    }
    if (!read)
        std::memset(_data, 0, static_cast<size_t>(_dataLen)); // defined (transparent) pixels
    TIFFClose(tif);
    return true;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    if (WebPGetFeatures(data, static_cast<size_t>(dataLen), &config.input) != VP8_STATUS_OK)
        return false;
    if (config.input.width == 0 || config.input.height == 0
        || !sizeAllowed(config.input.width, config.input.height))
        return false;
    const bool alpha = config.input.has_alpha != 0;
    const int bytesPerPixel = alpha ? 4 : 3;
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    if (!allocatePixels(static_cast<int64_t>(config.input.width) * config.input.height * bytesPerPixel))
        return false;
    _width = config.input.width;
    _height = config.input.height;
    _renderFormat = alpha ? Texture2D::PixelFormat::RGBA8888 : Texture2D::PixelFormat::RGB888;
    _hasPremultipliedAlpha = alpha;
    config.output.u.RGBA.rgba = _data;
    config.output.u.RGBA.stride = _width * bytesPerPixel;
    config.output.u.RGBA.size = static_cast<size_t>(_dataLen);
    config.output.is_external_memory = 1;
    const bool ok = WebPDecode(data, static_cast<size_t>(dataLen), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok;
}

bool Image::initWithTGAData(const unsigned char* data, ssize_t dataLen)
{
    TgaInfo info;
    readTga(data, static_cast<size_t>(dataLen), &info);
    if (info.status != TGA_OK) {
        std::free(info.pixels);
        return false;
    }
    Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
    if (info.type == 2 || info.type == 10) {
        if (info.pixelDepth == 16)
            format = Texture2D::PixelFormat::RGB5A1;
        else if (info.pixelDepth == 24)
            format = Texture2D::PixelFormat::RGB888;
        else if (info.pixelDepth == 32)
            format = Texture2D::PixelFormat::RGBA8888;
    } else if (info.type == 3 && info.pixelDepth == 8) {
        format = Texture2D::PixelFormat::I8;
    }
    if (format == Texture2D::PixelFormat::NONE) {
        std::free(info.pixels);
        return false;
    }
    _renderFormat = format;
    _width = info.width;
    _height = info.height;
    _pixelData.fastSet(info.pixels, static_cast<ssize_t>(info.width) * info.height * (info.pixelDepth / 8));
    _data = _pixelData.getBytes();
    _dataLen = _pixelData.getSize();
    _fileType = Format::TGA;
    return true;
}

void Image::premultipliedAlpha()
{
    unsigned char* p = _data;
    const size_t pixels = static_cast<size_t>(_width) * _height;
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const unsigned a = p[3] + 1u;
        p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
    }
    _hasPremultipliedAlpha = true;
}

} // namespace kiln
