#include "kiln/2d/FontFreeType.h"

#include "kiln/2d/DistanceField.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Data.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace kiln {

// The FreeType library. Every font holds a share, and the engine holds one from the
// first font until `shutdownFreeType`, so the library is done only after its last face.
struct FontFreeType::Library {
    FT_Library handle = nullptr;
    ~Library()
    {
        if (handle)
            FT_Done_FreeType(handle);
    }
};

// The bytes of one font file, shared by every face opened on it. Memory faces read
// from these bytes for as long as they live, so each font keeps its share.
struct FontFreeType::FontData {
    Data bytes;
    int useCount = 0;
};

namespace {

std::shared_ptr<FontFreeType::Library>& engineLibrary()
{
    static std::shared_ptr<FontFreeType::Library> library;
    return library;
}

std::unordered_map<std::string, std::shared_ptr<FontFreeType::FontData>>& fontDataCache()
{
    static std::unordered_map<std::string, std::shared_ptr<FontFreeType::FontData>> cache;
    return cache;
}

std::shared_ptr<FontFreeType::Library> acquireLibrary()
{
    auto& library = engineLibrary();
    if (!library) {
        FT_Library handle = nullptr;
        if (FT_Init_FreeType(&handle) != 0)
            return nullptr;
        library = std::make_shared<FontFreeType::Library>();
        library->handle = handle;
    }
    return library;
}

// Copies a FreeType bitmap to tightly packed 8-bit coverage.
bool copyCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& out)
{
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    out.assign(static_cast<size_t>(width) * rows, 0);
    if (width == 0 || rows == 0 || !bitmap.buffer)
        return true;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width;
        switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            std::memcpy(dst, src, static_cast<size_t>(width));
            break;
        case FT_PIXEL_MODE_MONO:
            for (int x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

FontFreeType* FontFreeType::create(const std::string& fontPath, float fontSize, GlyphSet glyphs,
    const char* customGlyphs, bool distanceFieldEnabled, float outline, float sizeScale, float ascenderScale)
{
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    if (outline > 0.0f && !font->_stroker) {
        font->release();
        return nullptr;
    }
    font->_usedGlyphs = glyphs;
    if (glyphs == GlyphSet::CUSTOM && customGlyphs)
        font->_customGlyphs = customGlyphs;
    if (!font->loadFontFace(fontPath, fontSize, sizeScale, ascenderScale)) {
        font->release();
        return nullptr;
    }
    return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, float outline)
    : _encoding(FT_ENCODING_UNICODE)
    , _distanceFieldEnabled(distanceFieldEnabled && outline <= 0.0f) // pages hold one or the other
{
    if (outline > 0.0f) {
        _outlineSize = outline * texture_context::contentScaleFactor();
        _library = acquireLibrary();
        if (_library && FT_Stroker_New(_library->handle, &_stroker) == 0) {
            FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            _stroker = nullptr;
        }
    }
}

FontFreeType::~FontFreeType()
{
    if (_stroker)
        FT_Stroker_Done(_stroker);
    if (_fontFace)
        FT_Done_Face(_fontFace);
    if (_fontData) {
        auto& cache = fontDataCache();
        if (--_fontData->useCount <= 0) {
            auto it = cache.find(_fontName);
            if (it != cache.end() && it->second == _fontData)
                cache.erase(it);
        }
    }
}

bool FontFreeType::loadFontFace(
    const std::string& fontPath, float fontSize, float sizeScale, float ascenderScale)
{
    _fontName = fontPath;
    _sizeScale = sizeScale;
    _ascenderScale = ascenderScale;
    auto& cache = fontDataCache();
    if (auto it = cache.find(fontPath); it != cache.end()) {
        _fontData = it->second;
    } else {
        _fontData = std::make_shared<FontData>();
        _fontData->bytes = FileUtils::getInstance()->getDataFromFile(fontPath);
        cache.emplace(fontPath, _fontData);
    }
    ++_fontData->useCount;
    if (_fontData->bytes.isNull())
        return false;

    if (!_library)
        _library = acquireLibrary();
    if (!_library)
        return false;

    FT_Face face = nullptr;
    if (FT_New_Memory_Face(_library->handle, _fontData->bytes.getBytes(),
            static_cast<FT_Long>(_fontData->bytes.getSize()), 0, &face)
        != 0)
        return false;
    _fontFace = face;

    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        bool found = false;
        for (int i = 0; i < face->num_charmaps; ++i) {
            const FT_Encoding encoding = face->charmaps[i]->encoding;
            if (encoding == FT_ENCODING_NONE)
                continue;
            if (FT_Select_Charmap(face, encoding) != 0)
                return false;
            _encoding = encoding;
            found = true;
            break;
        }
        if (!found)
            return false;
    }

    // The face's line spacing (in font units) is mapped onto the requested size in
    // pixels. Fonts without one (bitmap-only faces) cannot be scaled this way.
    if (face->height <= 0)
        return false;
    const float scaleFactor = texture_context::contentScaleFactor();
    const auto scale = static_cast<FT_Long>(
        scaleFactor * fontSize / (static_cast<float>(face->height) / 64.0f) * sizeScale * 65536.0f + 0.5f);
    FT_Size_RequestRec request {};
    request.type = FT_SIZE_REQUEST_TYPE_SCALES;
    request.width = scale;
    request.height = scale;
    request.horiResolution = 0;
    request.vertResolution = 0;
    if (FT_Request_Size(face, &request) != 0)
        return false;

    _lineHeight = scaleFactor * fontSize;
    _ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f * ascenderScale;
    return true;
}

void FontFreeType::shutdownFreeType()
{
    auto& library = engineLibrary();
    if (!library)
        return;
    library.reset();
    fontDataCache().clear();
}

int FontFreeType::getFontDataUseCount(const std::string& fontPath)
{
    auto& cache = fontDataCache();
    auto it = cache.find(fontPath);
    return it == cache.end() ? 0 : it->second->useCount;
}

size_t FontFreeType::getFontDataCacheSize()
{
    return fontDataCache().size();
}

std::string FontFreeType::getFontFamily() const
{
    return _fontFace && _fontFace->family_name ? _fontFace->family_name : "";
}

std::string FontFreeType::glyphSetText() const
{
    std::string text;
    switch (_usedGlyphs) {
    case GlyphSet::ASCII_PRINTABLE:
        for (char c = 0x21; c <= 0x7E; ++c)
            text.push_back(c);
        text.push_back(' ');
        break;
    case GlyphSet::LATIN1: {
        std::u32string codes;
        codes.push_back(0x22);
        codes.push_back(0x21);
        for (char32_t c = 0x23; c <= 0x7E; ++c)
            codes.push_back(c);
        for (char32_t c = 0xA1; c <= 0xFE; ++c)
            codes.push_back(c);
        codes.push_back(U' ');
        StringUtils::UTF32ToUTF8(codes, text);
        break;
    }
    case GlyphSet::CUSTOM:
        text = _customGlyphs;
        break;
    case GlyphSet::DYNAMIC:
        break;
    }
    return text;
}

bool FontFreeType::hasGlyph(uint32_t codePoint) const
{
    return _fontFace != nullptr && FT_Get_Char_Index(_fontFace, codePoint) != 0;
}

FontAtlas* FontFreeType::createFontAtlas()
{
    if (_fontAtlas) {
        _fontAtlas->retain();
        return _fontAtlas;
    }
    _fontAtlas = new FontAtlas(this, _atlasPageWidth, _atlasPageHeight);
    if (_usedGlyphs != GlyphSet::DYNAMIC) {
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(glyphSetText(), utf16))
            _fontAtlas->prepareLetterDefinitions(utf16);
    }
    // From here on the atlas keeps the font alive.
    autorelease();
    return _fontAtlas;
}

std::vector<float> FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text) const
{
    if (!_fontFace || text.empty())
        return {};
    std::vector<float> kernings(text.size(), 0.0f);
    if (!FT_HAS_KERNING(_fontFace))
        return kernings;
    for (size_t i = 1; i < text.size(); ++i) {
        const FT_UInt previous = FT_Get_Char_Index(_fontFace, text[i - 1]);
        const FT_UInt current = FT_Get_Char_Index(_fontFace, text[i]);
        if (previous == 0 || current == 0)
            continue;
        FT_Vector kerning {};
        if (FT_Get_Kerning(_fontFace, previous, current, FT_KERNING_DEFAULT, &kerning) != 0)
            continue;
        kernings[i] = static_cast<float>(kerning.x) / 64.0f;
    }
    return kernings;
}

bool FontFreeType::getGlyphBitmap(uint32_t charCode, GlyphBitmap& out) const
{
    out = GlyphBitmap {};
    if (!_fontFace)
        return false;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    if (_distanceFieldEnabled)
        flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Char(_fontFace, charCode, flags) != 0)
        return false;

    const FT_GlyphSlot slot = _fontFace->glyph;
    std::vector<uint8_t> coverage;
    if (!copyCoverage(slot->bitmap, coverage))
        return false;
    const int width = static_cast<int>(slot->bitmap.width);
    const int rows = static_cast<int>(slot->bitmap.rows);
    const int left = slot->bitmap_left;
    const int top = slot->bitmap_top;
    const float advance = static_cast<float>(slot->advance.x) / 64.0f;

    if (_outlineSize <= 0.0f || width == 0 || rows == 0) {
        out.pixels = std::move(coverage);
        out.width = width;
        out.height = rows;
        out.rect = Rect(static_cast<float>(left), static_cast<float>(-top), static_cast<float>(width),
            static_cast<float>(rows));
        out.advance = advance;
        return true;
    }

    std::vector<uint8_t> stroke;
    long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (!renderOutline(charCode, stroke, xMin, yMin, xMax, yMax))
        return false;

    // Both images on one baseline, y upwards, in whole pixels.
    const long glyphLeft = left, glyphRight = left + width;
    const long glyphBottom = top - rows, glyphTop = top;
    const long outlineLeft = xMin / 64, outlineRight = xMax / 64;
    const long outlineBottom = yMin / 64, outlineTop = yMax / 64;
    const long outlineWidth = outlineRight - outlineLeft, outlineRows = outlineTop - outlineBottom;

    const long blendLeft = std::min(glyphLeft, outlineLeft);
    const long blendRight = std::max(glyphRight, outlineRight);
    const long blendBottom = std::min(glyphBottom, outlineBottom);
    const long blendTop = std::max(glyphTop, outlineTop);
    const long blendWidth = blendRight - blendLeft;
    const long blendRows = blendTop - blendBottom;

    std::vector<uint8_t> blended(static_cast<size_t>(blendWidth) * blendRows * 2, 0);
    auto place = [&](const std::vector<uint8_t>& image, long imageWidth, long imageRows, long imageLeft,
                     long imageTop, int channel) {
        const long px = imageLeft - blendLeft;
        const long py = blendTop - imageTop;
        for (long y = 0; y < imageRows; ++y) {
            for (long x = 0; x < imageWidth; ++x) {
                const long bx = px + x, by = py + y;
                if (bx < 0 || by < 0 || bx >= blendWidth || by >= blendRows)
                    continue;
                blended[static_cast<size_t>(by * blendWidth + bx) * 2 + channel]
                    = image[static_cast<size_t>(y * imageWidth + x)];
            }
        }
    };
    place(stroke, outlineWidth, outlineRows, outlineLeft, outlineTop, 0);
    place(coverage, width, rows, glyphLeft, glyphTop, 1);

    out.pixels = std::move(blended);
    out.width = static_cast<int>(blendWidth);
    out.height = static_cast<int>(blendRows);
    out.rect = Rect(static_cast<float>(blendLeft), _outlineSize - static_cast<float>(blendTop),
        static_cast<float>(blendWidth), static_cast<float>(blendRows));
    out.advance = advance;
    return true;
}

bool FontFreeType::renderOutline(
    uint32_t charCode, std::vector<uint8_t>& image, long& xMin, long& yMin, long& xMax, long& yMax) const
{
    if (!_stroker || FT_Load_Char(_fontFace, charCode, FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (_fontFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontFace->glyph, &glyph) != 0)
        return false;
    bool ok = false;
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox box {};
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        const long width = (box.xMax - box.xMin) >> 6;
        const long rows = (box.yMax - box.yMin) >> 6;
        if (width > 0 && rows > 0) {
            image.assign(static_cast<size_t>(width) * rows, 0);
            FT_Bitmap bitmap;
            FT_Bitmap_Init(&bitmap);
            bitmap.buffer = image.data();
            bitmap.width = static_cast<unsigned int>(width);
            bitmap.rows = static_cast<unsigned int>(rows);
            bitmap.pitch = static_cast<int>(width);
            bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
            bitmap.num_grays = 256;
            FT_Outline_Translate(outline, -box.xMin, -box.yMin);
            ok = FT_Outline_Get_Bitmap(_library->handle, outline, &bitmap) == 0;
            xMin = box.xMin;
            yMin = box.yMin;
            xMax = box.xMax;
            yMax = box.yMax;
        }
    }
    FT_Done_Glyph(glyph);
    return ok;
}

void FontFreeType::renderCharAt(
    unsigned char* dest, int pageWidth, int pageHeight, int posX, int posY, const GlyphBitmap& glyph) const
{
    if (!dest || glyph.width <= 0 || glyph.height <= 0)
        return;
    auto copy = [&](const uint8_t* src, int width, int height, int bytesPerPixel) {
        for (int y = 0; y < height; ++y) {
            const int py = posY + y;
            if (py < 0 || py >= pageHeight)
                continue;
            for (int x = 0; x < width; ++x) {
                const int px = posX + x;
                if (px < 0 || px >= pageWidth)
                    continue;
                std::memcpy(dest + (static_cast<size_t>(py) * pageWidth + px) * bytesPerPixel,
                    src + (static_cast<size_t>(y) * width + x) * bytesPerPixel,
                    static_cast<size_t>(bytesPerPixel));
            }
        }
    };
    if (_distanceFieldEnabled) {
        const auto map = makeDistanceMap(glyph.pixels.data(), glyph.width, glyph.height, _distanceMapSpread);
        copy(map.data(), glyph.width + 2 * _distanceMapSpread, glyph.height + 2 * _distanceMapSpread, 1);
    } else if (_outlineSize > 0.0f) {
        copy(glyph.pixels.data(), glyph.width, glyph.height, 2);
    } else {
        copy(glyph.pixels.data(), glyph.width, glyph.height, 1);
    }
}

} // namespace kiln
