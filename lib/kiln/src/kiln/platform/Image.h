#pragma once

#include "kiln/base/Data.h"
#include "kiln/base/Ref.h"
#include "kiln/renderer/Texture2D.h"

#include <cstdint>
#include <string>

namespace kiln {

// One level of a compressed container: where its bytes start and how many there are.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int32_t len = 0;
};

// The decoded form of one picture file, held in memory until it becomes a texture.
// Reads PNG, JPEG, TIFF and WebP through their libraries, TGA with its own reader, and
// the GPU containers PVR (v2, v3), PKM (ETC1) and DDS (S3TC, ATC); compressed levels
// the GL cannot take are decoded in software. KLZ- and gzip-wrapped files are unwrapped
// first.
//
// An image is filled by one successful initialisation and used once. It belongs to the
// thread that made it: the texture loader thread builds images of its own, and nothing
// here touches shared state except read-only tables and the two premultiplication
// settings. Sizes are capped (kMaxImagePixels) so that a hostile header cannot make the
// decoder allocate without bound.
class Image : public Ref {
public:
    enum class Format : int32_t {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    static constexpr int kMaxMipmaps = 16;
    // Largest picture any decoder accepts: 16384 pixels a side, 64 Mi pixels in all.
    static constexpr int kMaxDimension = 16384;
    static constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

    Image();
    ~Image() override;

    bool initWithImageFile(const std::string& path);
    // Loader-thread form: no search for a companion alpha image.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
        int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    std::string getFilePath() const { return _filePath; }
    // The separate alpha picture of an ETC file (tree.pkm → tree_alpha.pkm), or null.
    Image* getAlphaImage() const { return _alphaImage; }
    bool isCompressed() const;

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);
    static bool isTiff(const unsigned char* data, ssize_t dataLen);
    static bool isWebp(const unsigned char* data, ssize_t dataLen);
    static bool isPvr(const unsigned char* data, ssize_t dataLen);
    static bool isEtc(const unsigned char* data, ssize_t dataLen);
    // DDS files are told apart by their FourCC (DXT1/3/5 or ATC, ATCA, ATCI); whether the
    // GL takes the blocks or they are decoded in software is decided when reading.
    static bool isS3TC(const unsigned char* data, ssize_t dataLen);
    static bool isATITC(const unsigned char* data, ssize_t dataLen);

    // PKM header of an ETC1 file (16 bytes, big-endian fields).
    static bool isPkmHeaderValid(const unsigned char* data, ssize_t dataLen);
    static uint16_t getPkmWidth(const unsigned char* data);
    static uint16_t getPkmHeight(const unsigned char* data);
    // The format the GL is given for a container's pixel format (PVRTC and ETC become
    // plain formats here because no GL on this platform takes them).
    static Texture2D::PixelFormat getDevicePixelFormat(Texture2D::PixelFormat format);

    // Number of times any decoder ran in this process; lets tests see cache hits.
    static uint64_t decodeCount();

protected:
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    bool initWithTGAData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    bool initWithDdsData(const unsigned char* data, ssize_t dataLen, bool atc, bool glSupports);
    // A DDS header whose FourCC is one of the S3TC (atc false) or ATC (atc true) kinds.
    static bool isDdsOf(const unsigned char* data, ssize_t dataLen, bool atc);

    void premultipliedAlpha();
    void searchAlphaImage();
    void freeUnpackedLevels();
    // Takes a buffer of `size` bytes for the decoded pixels; false when it cannot.
    bool allocatePixels(int64_t size);
    static bool sizeAllowed(int64_t width, int64_t height);

    Data _sourceData;
    Data _pixelData;
    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = false;
    std::string _filePath;
    Image* _alphaImage = nullptr;
};

} // namespace kiln
