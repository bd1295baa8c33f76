#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace kiln {

class GLProgram;
class Image;
class Sprite;
class SpriteFrame;
struct MipmapInfo;
struct SystemFontSpec;

// Cap insets of a nine-patch texture: one rectangle for the texture as a whole and one
// per sprite frame cut from it (keyed by the frame's address).
struct NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<const SpriteFrame*, Rect> capInsetMap;
};

// One OpenGL 2D texture with what the engine needs to draw it: pixel format, size in
// pixels and points, premultiplied-alpha flag, filtering, the program to draw it with,
// the separate alpha texture of ETC pictures and nine-patch insets. Made from a decoded
// image, raw pixels, mipmap levels or text. Uncompressed pixels are converted to the
// requested format before upload.
//
// Main thread only (every operation may call GL), except the pixel-format table and
// the default-format getter, which the texture loader thread reads.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int32_t {
        NONE = -1,
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
        DEFAULT = AUTO,
    };

    struct PixelFormatInfo {
        uint32_t internalFormat;
        uint32_t format;
        uint32_t type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    struct TexParams {
        uint32_t minFilter;
        uint32_t magFilter;
        uint32_t wrapS;
        uint32_t wrapT;
    };

    // The twelve formats the GL here can take. Built once, read-only afterwards.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
        int pixelsHigh, const Size& contentSize);
    bool initWithMipmaps(
        const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh);
    bool initWithString(const char* text, const SystemFontSpec& spec);

    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Converts `dataLen` bytes of `inFormat` pixels to `outFormat`. Returns the format
    // produced; when no conversion applies, *outData is `data` itself and the result is
    // `inFormat`. A converted buffer comes from malloc and belongs to the caller.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat inFormat,
        PixelFormat outFormat, unsigned char** outData, ssize_t* outDataLen);

    void generateMipmap();
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void setTexParameters(const TexParams& params);

    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _shaderProgram; }

    void setAlphaTexture(Texture2D* alphaTexture);
    Texture2D* getAlphaTexture() const { return _alphaTexture; }
    uint32_t getAlphaTextureName() const;
    bool hasEtcAlphaSource() const;

    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }

    static unsigned int getBitsPerPixelForFormat(PixelFormat format);
    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }

    std::string getDescription() const;

    uint32_t getName() const { return _name; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool isAntialiased() const { return _antialiasEnabled; }
    const std::string& getFilePath() const { return _filePath; }
    bool isValid() const { return _valid; }

    // Nine-patch insets: a null frame sets the texture's own insets.
    void addSpriteFrameCapInset(const SpriteFrame* spriteFrame, const Rect& capInsets);
    void removeSpriteFrameCapInset(const SpriteFrame* spriteFrame);
    bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
    const NinePatchInfo* getNinePatchInfo() const { return _ninePatchInfo; }
    Rect getSpriteFrameCapInset(const SpriteFrame* spriteFrame) const;

    // A sprite showing the picture encoded in base64 text, with alias filtering (pixel
    // art stays crisp); null when the text or the picture cannot be decoded.
    static Sprite* createSpriteFromBase64(const char* base64String);

private:
    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    uint32_t _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
    NinePatchInfo* _ninePatchInfo = nullptr;
    bool _valid = true;
    std::string _filePath;
    Texture2D* _alphaTexture = nullptr;
};

} // namespace kiln
