#include "kiln/platform/BitmapDC.h"

#include "kiln/2d/SystemFontDescription.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureContext.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kiln {

namespace {

constexpr int kDefaultPixelSize = 11; // the size of the desktop's default GUI font
constexpr const char* kDefaultFamily = "DejaVu Sans";
// Texture sizes are 16-bit values, whatever the GPU reports.
constexpr int kMaxTextureSide = 32767;

// The side a text texture may have: the GPU's largest texture, read at start-up.
int largestTextureSide()
{
    return std::min(texture_context::maxTextureSize(), kMaxTextureSide);
}

// A pixel count from a layout's float (a requested width or height): not positive or not
// a number is 0 ("as measured"), and anything beyond an int is held to INT_MAX, which no
// texture can have.
int toPixels(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

int saturatedInt(int64_t value)
{
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

std::u32string utf8ToUtf32(const char* text)
{
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t c = *p;
        int extra = 0;
        if (c >= 0xF0 && c <= 0xF4)
            c &= 0x07, extra = 3;
        else if (c >= 0xE0)
            c &= 0x0F, extra = 2;
        else if (c >= 0xC2 && c <= 0xDF)
            c &= 0x1F, extra = 1;
        else if (c >= 0x80) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        out.push_back(ok ? c : 0xFFFD);
    }
    return out;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The file fontconfig picks for a family name, and the family it actually matched.
std::string matchFont(const std::string& family, std::string* matchedFamily)
{
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcChar8* name = nullptr;
        if (matchedFamily && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            *matchedFamily = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

BitmapDC& BitmapDC::getInstance()
{
    static BitmapDC instance;
    return instance;
}

BitmapDC::BitmapDC()
{
    FcInit();
    if (FT_Init_FreeType(&_library) != 0)
        _library = nullptr;
    removeCustomFont();
}

BitmapDC::~BitmapDC()
{
    if (_face)
        FT_Done_Face(_face);
    if (_library)
        FT_Done_FreeType(_library);
    // Releases fontconfig's configuration and caches (the process is ending).
    FcFini();
}

bool BitmapDC::openFace(const std::string& file, int pixelSize)
{
    if (!_library || file.empty())
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(_library, file.c_str(), 0, &face) != 0)
        return false;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        return false;
    }
    if (_face)
        FT_Done_Face(_face);
    _face = face;
    _fontFile = file;
    _pixelSize = pixelSize;
    return true;
}

void BitmapDC::removeCustomFont()
{
    _curFontPath.clear();
    _faceName.clear();
    openFace(matchFont(kDefaultFamily, nullptr), kDefaultPixelSize);
}

std::string BitmapDC::getFamilyName() const
{
    return _face && _face->family_name ? _face->family_name : std::string();
}

bool BitmapDC::setFont(const std::string& fontName, int size)
{
    std::string faceName;
    std::string fontPath;
    if (!fontName.empty()) {
        auto* files = FileUtils::getInstance();
        const size_t slash = fontName.rfind('/');
        const std::string base = slash == std::string::npos ? fontName : fontName.substr(slash + 1);
        if (files->getFileExtension(fontName) == ".ttf") {
            fontPath = files->fullPathForFilename(fontName);
            faceName = base.substr(0, base.rfind('.'));
        } else {
            faceName = base;
        }
    }
    const int pixelSize = size != 0 ? std::abs(size) : kDefaultPixelSize;
    if (_face && pixelSize == _pixelSize && faceName == _faceName && fontPath == _curFontPath)
        return true;

    std::string file;
    bool found = true;
    if (!fontPath.empty()) {
        file = fontPath;
    } else if (!faceName.empty()) {
        // Fontconfig always answers; another family means the name is unknown here.
        std::string matched;
        file = matchFont(faceName, &matched);
        found = equalsIgnoreCase(matched, faceName);
    } else {
        file = matchFont(kDefaultFamily, nullptr);
    }
    if (found && openFace(file, pixelSize)) {
        _curFontPath = fontPath;
        _faceName = faceName;
        return true;
    }
    removeCustomFont();
    openFace(_fontFile, pixelSize);
    return false;
}

int BitmapDC::lineHeight() const
{
    if (!_face)
        return 0;
    return static_cast<int>((_face->size->metrics.height + 63) >> 6);
}

int BitmapDC::advanceOf(char32_t c)
{
    if (!_face || FT_Load_Char(_face, c, FT_LOAD_DEFAULT) != 0)
        return 0;
    return static_cast<int>((_face->glyph->advance.x + 32) >> 6);
}

std::vector<BitmapDC::Line> BitmapDC::layout(const std::u32string& text, int widthLimit)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
            end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == U'\r')
            paragraph.pop_back();

        Line line;
        if (widthLimit <= 0) {
            line.text = paragraph;
            for (char32_t c : paragraph)
                line.width += advanceOf(c);
            lines.push_back(std::move(line));
        } else {
            // Greedy word wrap: words break at spaces; a word wider than the line breaks
            // between characters. Spaces at a break are dropped.
            size_t i = 0;
            bool any = false;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(U' ', i);
                if (wordEnd == std::u32string::npos)
                    wordEnd = paragraph.size();
                const std::u32string word = paragraph.substr(i, wordEnd - i);
                int64_t wordWidth = 0;
                for (char32_t c : word)
                    wordWidth += advanceOf(c);
                const int spaceWidth = line.text.empty() ? 0 : advanceOf(U' ');
                if (!line.text.empty() && line.width + spaceWidth + wordWidth > widthLimit) {
                    lines.push_back(std::move(line));
                    line = Line();
                }
                if (wordWidth > widthLimit && line.text.empty()) {
                    for (char32_t c : word) {
                        const int w = advanceOf(c);
                        if (!line.text.empty() && line.width + w > widthLimit) {
                            lines.push_back(std::move(line));
                            line = Line();
                        }
                        line.text.push_back(c);
                        line.width += w;
                    }
                } else {
                    if (!line.text.empty()) {
                        line.text.push_back(U' ');
                        line.width += advanceOf(U' ');
                    }
                    line.text += word;
                    line.width += wordWidth;
                }
                any = true;
                i = wordEnd + 1;
            }
            if (!line.text.empty() || !any)
                lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

BitmapDC::Extent BitmapDC::sizeWithText(const std::u32string& text, int widthLimit)
{
    Extent size;
    if (text.empty())
        return size;
    const auto lines = layout(text, widthLimit);
    for (const Line& line : lines)
        size.width = std::max(size.width, saturatedInt(line.width));
    size.height = saturatedInt(static_cast<int64_t>(lines.size()) * lineHeight());
    return size;
}

bool BitmapDC::prepareBitmap(int width, int height)
{
    _bitmap.clear();
    _bitmapWidth = _bitmapHeight = 0;
    if (width <= 0 || height <= 0)
        return true;
    _bitmapWidth = width;
    _bitmapHeight = height;
    _bitmap.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

bool BitmapDC::drawText(const char* text, Extent& size, int alignment)
{
    if (!text || !_face)
        return false;
    const int horizontal = alignment & 0x0F;
    const int vertical = (alignment >> 4) & 0x0F;
    const std::u32string wide = utf8ToUtf32(text);
    const Extent measured = sizeWithText(wide, size.width);

    int rectLeft = 0, rectTop = 0, rectWidth = measured.width, rectHeight = measured.height;
    if (size.width <= 0) {
        size.width = measured.width;
    } else if (horizontal != kAlignLeft && measured.width < size.width) {
        const int diff = size.width - measured.width;
        rectLeft = horizontal == kAlignRight ? diff : diff / 2;
    }
    if (size.height <= 0) {
        size.height = measured.height;
    } else if (size.height < measured.height) {
        rectHeight = size.height; // the drawing is clipped to the requested height
    } else if (size.height > measured.height) {
        const int diff = size.height - measured.height;
        rectTop = vertical == 2 ? diff : (vertical == 3 ? diff / 2 : 0);
    }
    // No texture can be larger than the GPU's largest one: such a text is refused before
    // anything is allocated for it (the label then draws nothing).
    const int largest = largestTextureSide();
    if (size.width > largest || size.height > largest
        || static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) > SIZE_MAX / 4) {
        log("BitmapDC: text of %d x %d pixels is larger than the largest texture (%d x %d), not drawn",
            size.width, size.height, largest, largest);
        return false;
    }
    if (!prepareBitmap(size.width, size.height) || _bitmap.empty())
        return !_bitmap.empty();

    const int lh = lineHeight();
    const int ascender = static_cast<int>((_face->size->metrics.ascender + 63) >> 6);
    const auto lines = layout(wide, size.width > 0 && measured.width > 0 ? rectWidth : 0);
    const int clipBottom = std::min(rectTop + rectHeight, _bitmapHeight);
    int lineTop = rectTop;
    for (const Line& line : lines) {
        if (lineTop >= clipBottom)
            break;
        // Lines drawn here fit the bitmap's width, which fits a texture.
        const int lineWidth = saturatedInt(line.width);
        int penX = rectLeft;
        if (horizontal == kAlignRight)
            penX += rectWidth - lineWidth;
        else if (horizontal == kAlignCenter)
            penX += (rectWidth - lineWidth) / 2;
        const int baseline = lineTop + ascender;
        for (char32_t c : line.text) {
            if (FT_Load_Char(_face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = _face->glyph;
            const FT_Bitmap& bmp = glyph->bitmap;
            const int x0 = penX + glyph->bitmap_left;
            const int y0 = baseline - glyph->bitmap_top;
            for (unsigned row = 0; row < bmp.rows; ++row) {
                const int y = y0 + static_cast<int>(row);
                if (y < 0 || y >= clipBottom)
                    continue;
                for (unsigned col = 0; col < bmp.width; ++col) {
                    const int x = x0 + static_cast<int>(col);
                    if (x < 0 || x >= _bitmapWidth)
                        continue;
                    const uint8_t value = bmp.buffer[row * bmp.pitch + col];
                    uint8_t& dst = _bitmap[static_cast<size_t>(y) * _bitmapWidth + x];
                    dst = static_cast<uint8_t>(std::min(255, dst + value));
                }
            }
            penX += static_cast<int>((glyph->advance.x + 32) >> 6);
        }
        lineTop += lh;
    }
    return true;
}

Data BitmapDC::getTextureDataForText(const char* text, const SystemFontSpec& spec, int alignment, int& width,
    int& height, bool& hasPremultipliedAlpha)
{
    Data result;
    BitmapDC& dc = getInstance();
    // Glyphs of a pixel size beyond the largest texture could never be shown whole, and
    // rendering them would take memory in proportion to the square of the size.
    const int largest = largestTextureSide();
    if (spec.fontSize > largest || spec.fontSize < -largest) {
        log("BitmapDC: font size %d is larger than the largest texture (%d), text not drawn", spec.fontSize,
            largest);
        return result;
    }
    if (!dc.setFont(spec.fontName, spec.fontSize))
        log("Can't found font(%s), use system default", spec.fontName.c_str());
    Extent size { toPixels(spec.dimensions.width), toPixels(spec.dimensions.height) };
    if (!dc.drawText(text, size, alignment) || dc._bitmap.empty())
        return result;
    width = size.width;
    height = size.height;
    const size_t pixels = static_cast<size_t>(size.width) * size.height;
    auto* bytes = static_cast<unsigned char*>(std::malloc(pixels * 4));
    if (!bytes)
        return result;
    for (size_t i = 0; i < pixels; ++i) {
        unsigned char* p = bytes + i * 4;
        p[0] = spec.fontFillColor.r;
        p[1] = spec.fontFillColor.g;
        p[2] = spec.fontFillColor.b;
        p[3] = static_cast<unsigned char>(static_cast<int>(spec.fontAlpha / 255.0 * dc._bitmap[i]));
    }
    result.fastSet(bytes, static_cast<ssize_t>(pixels * 4));
    hasPremultipliedAlpha = false;
    return result;
}

} // namespace kiln
