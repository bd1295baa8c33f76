#include "kiln/renderer/Texture2D.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SystemFontDescription.h"
#include "kiln/base/Base64.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Log.h"
#include "kiln/platform/BitmapDC.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/TextureContext.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kiln {

namespace {

using PF = Texture2D::PixelFormat;

std::atomic<PF> gDefaultAlphaPixelFormat { PF::AUTO };

constexpr uint32_t kNone = 0xFFFFFFFF;

int bytesPerPixel(PF format)
{
    switch (format) {
    case PF::RGBA8888:
        return 4;
    case PF::RGB888:
        return 3;
    case PF::RGB565:
    case PF::AI88:
    case PF::RGBA4444:
    case PF::RGB5A1:
        return 2;
    case PF::A8:
    case PF::I8:
        return 1;
    default:
        return 0;
    }
}

uint8_t luminance(unsigned r, unsigned g, unsigned b)
{
    return static_cast<uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

void putWord(unsigned char* out, unsigned word)
{
    out[0] = static_cast<unsigned char>(word & 0xFF);
    out[1] = static_cast<unsigned char>(word >> 8);
}

// Converts one pixel; `in` is in `from`, `out` receives `to`. Only the pairs of the
// conversion table reach this.
void convertPixel(const unsigned char* in, PF from, unsigned char* out, PF to)
{
    unsigned r, g, b, a;
    switch (from) {
    case PF::I8:
        r = g = b = in[0], a = 255;
        break;
    case PF::AI88:
        r = g = b = in[0], a = in[1];
        break;
    case PF::RGB888:
        r = in[0], g = in[1], b = in[2], a = 255;
        break;
    default: // RGBA8888
        r = in[0], g = in[1], b = in[2], a = in[3];
        break;
    }
    // Grey sources keep their intensity; colour sources compute it.
    const bool grey = from == PF::I8 || from == PF::AI88;
    const unsigned l = grey ? r : luminance(r, g, b);
    switch (to) {
    case PF::RGBA8888:
        out[0] = static_cast<unsigned char>(r), out[1] = static_cast<unsigned char>(g);
        out[2] = static_cast<unsigned char>(b), out[3] = static_cast<unsigned char>(a);
        break;
    case PF::RGB888:
        out[0] = static_cast<unsigned char>(r), out[1] = static_cast<unsigned char>(g);
        out[2] = static_cast<unsigned char>(b);
        break;
    case PF::RGB565:
        putWord(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        break;
    case PF::A8:
        out[0] = static_cast<unsigned char>(from == PF::RGB888 ? l : a);
        break;
    case PF::I8:
        out[0] = static_cast<unsigned char>(l);
        break;
    case PF::AI88:
        out[0] = static_cast<unsigned char>(l), out[1] = static_cast<unsigned char>(a);
        break;
    case PF::RGBA4444:
        putWord(out, ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
        break;
    case PF::RGB5A1:
        putWord(out, ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
        break;
    default:
        break;
    }
}

bool conversionExists(PF from, PF to)
{
    switch (from) {
    case PF::I8:
        return to == PF::RGBA8888 || to == PF::RGB888 || to == PF::RGB565 || to == PF::AI88
            || to == PF::RGBA4444 || to == PF::RGB5A1;
    case PF::AI88:
        return to == PF::RGBA8888 || to == PF::RGB888 || to == PF::RGB565 || to == PF::A8 || to == PF::I8
            || to == PF::RGBA4444 || to == PF::RGB5A1;
    case PF::RGB888:
        return to == PF::RGBA8888 || to == PF::RGB565 || to == PF::A8 || to == PF::I8 || to == PF::AI88
            || to == PF::RGBA4444 || to == PF::RGB5A1;
    case PF::RGBA8888:
        return to == PF::RGB888 || to == PF::RGB565 || to == PF::A8 || to == PF::I8 || to == PF::AI88
            || to == PF::RGBA4444 || to == PF::RGB5A1;
    default:
        return false;
    }
}

void checkGLError(int line)
{
    const GLenum error = gl().getError();
    if (error != GL_NO_ERROR)
        log("OpenGL error 0x%04X in %s %s %d\n", error, "renderer/KLTexture2D",
            "kiln::Texture2D::initWithMipmaps", line);
}

} // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    // Desktop GL rejects GL_BGRA as an internal format, so BGRA data is stored as RGBA.
    static const PixelFormatInfoMap table = {
        { PF::BGRA8888, { GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true } },
        { PF::RGBA8888, { GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true } },
        { PF::RGBA4444, { GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true } },
        { PF::RGB5A1, { GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true } },
        { PF::RGB565, { GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false } },
        { PF::RGB888, { GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false } },
        { PF::A8, { GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false } },
        { PF::I8, { GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false } },
        { PF::AI88, { GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true } },
        { PF::S3TC_DXT1, { GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kNone, kNone, 4, true, false } },
        { PF::S3TC_DXT3, { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kNone, kNone, 8, true, false } },
        { PF::S3TC_DXT5, { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kNone, kNone, 8, true, false } },
    };
    return table;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    gDefaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return gDefaultAlphaPixelFormat;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    if (_alphaTexture)
        _alphaTexture->release();
    if (_shaderProgram)
        _shaderProgram->release();
    delete _ninePatchInfo;
    if (_name)
        GL::deleteTexture(_name);
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format)
{
    if (format == PF::NONE || format == PF::AUTO)
        return 0;
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    return it == table.end() ? 0 : static_cast<unsigned>(it->second.bpp);
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, getDefaultAlphaPixelFormat());
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image)
        return false;
    if (Image* alpha = image->getAlphaImage(); alpha && alpha->getRenderFormat() != PF::NONE) {
        auto* alphaTexture = new Texture2D();
        if (alphaTexture->initWithImage(alpha, format))
            setAlphaTexture(alphaTexture);
        alphaTexture->release();
    }
    _filePath = image->getFilePath();
    const int maxSize = texture_context::maxTextureSize();
    if (image->getWidth() > maxSize || image->getHeight() > maxSize)
        return false;
    const int width = image->getWidth();
    const int height = image->getHeight();
    const PF imageFormat = image->getRenderFormat();
    const PF requested = (format == PF::NONE || format == PF::AUTO) ? imageFormat : format;
    const auto& table = getPixelFormatInfoMap();
    const Size contentSize(static_cast<float>(width), static_cast<float>(height));

    bool ok;
    if (image->getNumberOfMipmaps() > 1) {
        ok = initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, width, height);
    } else if (auto it = table.find(imageFormat); it != table.end() && it->second.compressed) {
        ok = initWithData(image->getData(), image->getDataLen(), imageFormat, width, height, contentSize);
    } else {
        unsigned char* converted = nullptr;
        ssize_t convertedLen = 0;
        const PF produced = convertDataToFormat(
            image->getData(), image->getDataLen(), imageFormat, requested, &converted, &convertedLen);
        ok = initWithData(converted, convertedLen, produced, width, height, contentSize);
        if (converted != image->getData())
            std::free(converted);
    }
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    // A texture whose upload failed has no usable GL name; report it.
    return ok;
}

bool Texture2D::initWithData(
    const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh, const Size&)
{
    MipmapInfo level;
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    level.len = static_cast<int32_t>(dataLen);
    return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(
    const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh)
{
    const auto& table = getPixelFormatInfoMap();
    auto entry = table.find(pixelFormat);
    if (mipmapsNum <= 0 || !mipmaps || entry == table.end() || pixelsWide <= 0 || pixelsHigh <= 0)
        return false;
    const PixelFormatInfo& info = entry->second;
    if (info.compressed && !texture_context::supportsAnyCompressedFormat())
        return false;

    const GLApi& api = gl();
    if (mipmapsNum == 1 && !info.compressed) {
        const unsigned bytesPerRow = static_cast<unsigned>(pixelsWide) * static_cast<unsigned>(info.bpp) / 8;
        int alignment = 1;
        if (bytesPerRow % 8 == 0)
            alignment = 8;
        else if (bytesPerRow % 4 == 0)
            alignment = 4;
        else if (bytesPerRow % 2 == 0)
            alignment = 2;
        api.pixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    } else {
        api.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    GLuint name = 0;
    api.genTextures(1, &name);
    _name = name;
    GL::bindTexture2D(_name);

    const GLint minFilter = mipmapsNum == 1
        ? (_antialiasEnabled ? GL_LINEAR : GL_NEAREST)
        : (_antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    api.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    api.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    api.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    checkGLError(680);

    int width = pixelsWide, height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        if (info.compressed)
            api.compressedTexImage2D(
                GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, mipmaps[i].len, mipmaps[i].address);
        else
            api.texImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info.internalFormat), width, height, 0,
                info.format, info.type, mipmaps[i].address);
        if (api.getError() != GL_NO_ERROR)
            return false;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelFormat = pixelFormat;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _maxS = 1.0f;
    _maxT = 1.0f;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    GLProgramCache* programs = GLProgramCache::getInstance();
    setGLProgram(programs ? programs->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE) : nullptr);
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (_name == 0)
        return false;
    const auto& table = getPixelFormatInfoMap();
    auto entry = table.find(_pixelFormat);
    if (entry == table.end() || entry->second.compressed)
        return false;
    GL::bindTexture2D(_name);
    gl().texSubImage2D(
        GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, entry->second.format, entry->second.type, data);
    return true;
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
    PixelFormat inFormat, PixelFormat outFormat, unsigned char** outData, ssize_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    if (outFormat == PF::AUTO || outFormat == inFormat || !conversionExists(inFormat, outFormat) || !data
        || dataLen <= 0)
        return inFormat;
    const int inSize = bytesPerPixel(inFormat);
    const int outSize = bytesPerPixel(outFormat);
    const size_t pixels = static_cast<size_t>(dataLen) / static_cast<size_t>(inSize);
    auto* out = static_cast<unsigned char*>(std::malloc(pixels * outSize));
    if (!out)
        return inFormat;
    for (size_t i = 0; i < pixels; ++i)
        convertPixel(data + i * inSize, inFormat, out + i * outSize, outFormat);
    *outData = out;
    *outDataLen = static_cast<ssize_t>(pixels * outSize);
    return outFormat;
}

void Texture2D::generateMipmap()
{
    if (_name == 0)
        return;
    GL::bindTexture2D(_name);
    gl().generateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled)
        return;
    _antialiasEnabled = true;
    if (_name == 0)
        return;
    GL::bindTexture2D(_name);
    gl().texParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled)
        return;
    _antialiasEnabled = false;
    if (_name == 0)
        return;
    GL::bindTexture2D(_name);
    gl().texParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setTexParameters(const TexParams& params)
{
    GL::bindTexture2D(_name);
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    gl().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

void Texture2D::setGLProgram(GLProgram* program)
{
    if (program == _shaderProgram)
        return;
    if (program)
        program->retain();
    if (_shaderProgram)
        _shaderProgram->release();
    _shaderProgram = program;
}

void Texture2D::setAlphaTexture(Texture2D* alphaTexture)
{
    if (!alphaTexture)
        return;
    alphaTexture->retain();
    if (_alphaTexture)
        _alphaTexture->release();
    _alphaTexture = alphaTexture;
    _hasPremultipliedAlpha = true;
}

uint32_t Texture2D::getAlphaTextureName() const
{
    return _alphaTexture ? _alphaTexture->getName() : 0;
}

bool Texture2D::hasEtcAlphaSource() const
{
    if (GLProgram::isAlphaInRGB())
        return _pixelFormat == PF::ETC;
    return _alphaTexture && _alphaTexture->getName() != 0;
}

Size Texture2D::getContentSize() const
{
    const float scale = texture_context::contentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

std::string Texture2D::getDescription() const
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer),
        "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
        static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), _maxS, _maxT);
    return buffer;
}

bool Texture2D::initWithString(const char* text, const SystemFontSpec& spec)
{
    if (!text || !*text)
        return false;
    int vertical;
    switch (spec.vertAlignment) {
    case VerticalTextAlign::TOP:
        vertical = 1;
        break;
    case VerticalTextAlign::CENTER:
        vertical = 3;
        break;
    case VerticalTextAlign::BOTTOM:
        vertical = 2;
        break;
    default:
        return false;
    }
    int horizontal;
    switch (spec.alignment) {
    case HorizontalTextAlign::LEFT:
        horizontal = 1;
        break;
    case HorizontalTextAlign::RIGHT:
        horizontal = 2;
        break;
    default:
        horizontal = 3;
        break;
    }
    const int alignment = (vertical << 4) | horizontal;

    const float scale = texture_context::contentScaleFactor();
    SystemFontSpec scaled = spec;
    // Held within an int; a size beyond any texture is refused when the text is drawn.
    const double scaledSize = std::clamp(static_cast<double>(spec.fontSize) * scale, -1e9, 1e9);
    scaled.fontSize = static_cast<int>(scaledSize);
    scaled.dimensions = Size(spec.dimensions.width * scale, spec.dimensions.height * scale);
    scaled.stroke.size = spec.stroke.size * scale;
    scaled.shadow.enabled = false;

    int width = 0, height = 0;
    bool premultiplied = false;
    Data pixels = BitmapDC::getTextureDataForText(text, scaled, alignment, width, height, premultiplied);
    if (pixels.isNull() || width <= 0 || height <= 0)
        return false;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PF produced = convertDataToFormat(pixels.getBytes(), static_cast<ssize_t>(width) * height * 4,
        PF::RGBA8888, getDefaultAlphaPixelFormat(), &converted, &convertedLen);
    const bool ok = initWithData(converted, convertedLen, produced, width, height,
        Size(static_cast<float>(width), static_cast<float>(height)));
    if (converted != pixels.getBytes())
        std::free(converted);
    _hasPremultipliedAlpha = premultiplied;
    return ok;
}

void Texture2D::addSpriteFrameCapInset(const SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!_ninePatchInfo)
        _ninePatchInfo = new NinePatchInfo();
    if (!spriteFrame)
        _ninePatchInfo->capInsetSize = capInsets;
    else
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
}

void Texture2D::removeSpriteFrameCapInset(const SpriteFrame* spriteFrame)
{
    if (_ninePatchInfo)
        _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

Rect Texture2D::getSpriteFrameCapInset(const SpriteFrame* spriteFrame) const
{
    if (!_ninePatchInfo)
        return Rect::ZERO;
    if (!spriteFrame)
        return _ninePatchInfo->capInsetSize;
    auto it = _ninePatchInfo->capInsetMap.find(spriteFrame);
    return it == _ninePatchInfo->capInsetMap.end() ? Rect::ZERO : it->second;
}

Sprite* Texture2D::createSpriteFromBase64(const char* base64String)
{
    if (!base64String)
        return nullptr;
    unsigned char* decoded = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(base64String),
        static_cast<unsigned int>(std::strlen(base64String)), &decoded);
    if (!decoded || length <= 0) {
        std::free(decoded);
        return nullptr;
    }
    auto* image = new Image();
    const bool decodedImage = image->initWithImageData(decoded, length);
    std::free(decoded);
    if (!decodedImage) {
        image->release();
        return nullptr;
    }
    auto* texture = new Texture2D();
    Sprite* sprite = nullptr;
    if (texture->initWithImage(image)) {
        texture->setAliasTexParameters();
        sprite = Sprite::createWithTexture(texture);
    }
    image->release();
    texture->release();
    return sprite;
}

} // namespace kiln
