#pragma once

#include "kiln/2d/Font.h"
#include "kiln/2d/TrueTypeFontDescription.h"
#include "kiln/math/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;

namespace kiln {

// One glyph as FontFreeType renders it for the atlas. `pixels` holds one byte per
// pixel, or two (outline, glyph) for outlined fonts; `rect` is the bitmap's box
// relative to the pen position (y downwards from the baseline); `advance` in pixels.
struct GlyphBitmap {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    Rect rect;
    float advance = 0.0f;
};

// A TrueType/OpenType face at one size, as labels of kind TRUE_TYPE use it: renders
// single glyphs (plain, outlined or as distance fields) into FontAtlas pages and
// reports kerning and metrics.
//
// Font files are read once per path and shared by every size through a
// reference-counted cache. The FreeType library is shared by every face and lives
// until `shutdownFreeType` has been called and the last face is gone, so fonts kept
// by live atlases stay usable across a shutdown.
//
// Main thread only.
class FontFreeType : public Font {
public:
    static constexpr int kDefaultDistanceMapSpread = 3;

    // Null when the file cannot be read, has no usable character map or cannot be
    // sized. `outline` is in points; `sizeScale` and `ascenderScale` adjust the
    // pixel size and the ascender.
    static FontFreeType* create(const std::string& fontPath, float fontSize, GlyphSet glyphs,
        const char* customGlyphs, bool distanceFieldEnabled, float outline, float sizeScale = 1.0f,
        float ascenderScale = 1.0f);

    // Drops the engine's hold on the FreeType library and forgets the font data
    // cache; the next font starts the library again and reads its file anew.
    static void shutdownFreeType();

    FontAtlas* createFontAtlas() override;
    std::vector<float> getHorizontalKerningForTextUTF16(const std::u16string& text) const override;
    int getFontMaxHeight() const override { return static_cast<int>(_lineHeight); }

    // Renders `charCode`; false (and an empty, zero-advance bitmap) when the face
    // cannot load it. A character without ink gives true with an empty bitmap.
    bool getGlyphBitmap(uint32_t charCode, GlyphBitmap& out) const;
    // Writes `glyph` into atlas page memory of `pageWidth` x `pageHeight` pixels (two
    // bytes each for outlined fonts) with its top-left corner at (posX, posY): as a
    // distance map, as two-channel pixels or as plain coverage. Pixels that would fall
    // outside the page are dropped.
    void renderCharAt(unsigned char* dest, int pageWidth, int pageHeight, int posX, int posY,
        const GlyphBitmap& glyph) const;

    // True when the face's character map gives `codePoint` a glyph (a non-zero index).
    bool hasGlyph(uint32_t codePoint) const;
    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    float getOutlineSize() const { return _outlineSize; }
    float getFontAscender() const { return _ascender; }
    float getLineHeight() const { return _lineHeight; }
    // The two face adjustments given to `create`.
    float getSizeScale() const { return _sizeScale; }
    float getAscenderScale() const { return _ascenderScale; }
    const std::string& getFontName() const { return _fontName; }
    std::string getFontFamily() const;
    // The FreeType encoding tag of the selected character map.
    uint32_t getEncoding() const { return _encoding; }

    void setDistanceMapSpread(int spread) { _distanceMapSpread = spread; }
    int getDistanceMapSpread() const { return _distanceMapSpread; }
    void setAtlasPageSize(int width, int height)
    {
        _atlasPageWidth = width;
        _atlasPageHeight = height;
    }
    int getAtlasPageWidth() const { return _atlasPageWidth; }
    int getAtlasPageHeight() const { return _atlasPageHeight; }

    // Font data cache, for diagnostics: how many live fonts share the bytes of
    // `fontPath` (0 when not cached), and how many paths are cached.
    static int getFontDataUseCount(const std::string& fontPath);
    static size_t getFontDataCacheSize();

    ~FontFreeType() override;

    // Shared process-wide state (defined in the source file).
    struct FontData;
    struct Library;

private:
    friend class FontAtlas;

    FontFreeType(bool distanceFieldEnabled, float outline);
    bool loadFontFace(const std::string& fontPath, float fontSize, float sizeScale, float ascenderScale);
    bool renderOutline(
        uint32_t charCode, std::vector<uint8_t>& image, long& xMin, long& yMin, long& xMax, long& yMax) const;
    std::string glyphSetText() const;

    std::shared_ptr<Library> _library;
    std::shared_ptr<FontData> _fontData;
    FT_Face _fontFace = nullptr;
    FT_Stroker _stroker = nullptr;
    uint32_t _encoding = 0;
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    float _sizeScale = 1.0f;
    float _ascenderScale = 1.0f;
    FontAtlas* _fontAtlas = nullptr;
    GlyphSet _usedGlyphs = GlyphSet::LATIN1;
    std::string _customGlyphs;
    int _distanceMapSpread = kDefaultDistanceMapSpread;
    int _atlasPageWidth = 512;
    int _atlasPageHeight = 512;
};

} // namespace kiln
