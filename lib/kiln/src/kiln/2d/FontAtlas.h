#pragma once

#include "kiln/base/Ref.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class Font;
class FontFreeType;
class Texture2D;

// Where one letter sits in its atlas page and how it is placed on the line. Sizes and
// positions are in points; offsets run from the pen position to the letter's top-left
// corner, y measured downwards from the line top.
struct GlyphRecord {
    float u = 0.0f;
    float v = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int pageIndex = 0;
    bool valid = false;
    float advance = 0.0f;
};

// The letters of one font at one size and the texture pages they are drawn from.
// TrueType atlases render letters on first use into CPU-side page memory and upload
// only the rows that changed; bitmap-font and character-map atlases are filled once,
// from one prepared texture, when they are made. Atlases are shared between labels
// through FontAtlasPool.
//
// Main thread only (uploads call GL). TrueType pages are A8, or AI88 for outlined
// fonts (outline in the first channel, glyph in the second).
class FontAtlas : public Ref {
public:
    // Custom events sent by `purgeTexturesAtlas`, with the atlas as user data.
    static const char* const CMD_PURGE_FONTATLAS; // "__cc_PURGE_FONTATLAS"
    static const char* const CMD_RESET_FONTATLAS; // "__cc_RESET_FONTATLAS"
    static constexpr int kDefaultPageSize = 512;

    // Retains `font`. For TrueType fonts the first page is made at once.
    FontAtlas(Font* font, int pageWidth = kDefaultPageSize, int pageHeight = kDefaultPageSize);
    ~FontAtlas() override;

    // Stores `record` for `letter`, replacing an earlier one.
    void addLetterDefinition(char16_t letter, const GlyphRecord& record);
    // False when the letter has no record; otherwise copies it and answers whether
    // the letter can be drawn.
    bool getLetterDefinitionForChar(char16_t letter, GlyphRecord& out) const;
    // Renders the letters of `text` that have no record yet (TrueType atlases only).
    // False when nothing new was rendered.
    bool prepareLetterDefinitions(const std::u16string& text);

    // Retains `texture` as page `page`.
    void addTexture(Texture2D* texture, int page);
    // The texture of `page`; null for a page that does not exist.
    Texture2D* getTexture(int page) const;
    const std::unordered_map<int, Texture2D*>& getTextures() const { return _atlasTextures; }
    int getPageCount() const { return static_cast<int>(_atlasTextures.size()); }

    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float lineHeight) { _lineHeight = lineHeight; }

    Font* getFont() const { return _font; }
    // Multiplies the size, offsets and advance of every record.
    void scaleFontLetterDefinition(float scaleFactor);
    size_t getLetterCount() const { return _letterDefinitions.size(); }

    // Filtering of the current and future pages.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntialiased() const { return _antialiasEnabled; }

    // Releases every page texture and forgets them.
    void releaseTextures();
    // TrueType atlases only: drops every record and page, starts over with an empty
    // first page and tells the labels (CMD_PURGE_FONTATLAS, then CMD_RESET_FONTATLAS).
    void purgeTexturesAtlas();

    // Maps the units of `text` of value 256 or more to their two GB2312 bytes (first
    // byte high) and smaller units to themselves. Units GB2312 cannot represent are
    // left out of the map.
    static void convertToGB2312(const std::u16string& text, std::map<char16_t, unsigned int>& charCodeMap);

protected:
    void reset();
    void reinit();
    void findNewCharacters(const std::u16string& text, std::map<char16_t, unsigned int>& charCodeMap);
    // Sends rows [startRow, endRow) of the current page to its texture.
    void updateTextureContent(int startRow, int endRow);

    std::unordered_map<int, Texture2D*> _atlasTextures;
    std::unordered_map<char16_t, GlyphRecord> _letterDefinitions;
    float _lineHeight = 0.0f;
    Font* _font = nullptr;
    FontFreeType* _fontFreeType = nullptr;
    int _currentPage = 0;
    std::vector<unsigned char> _currentPageData;
    int _currentPageDataSize = 0;
    int _currentPageOrigX = 0;
    int _currentPageOrigY = 0;
    int _letterPadding = 0;
    int _letterEdgeExtend = 0;
    float _fontAscender = 0.0f;
    bool _antialiasEnabled = true;
    int _currLineHeight = 0;
    int _width = kDefaultPageSize;
    int _height = kDefaultPageSize;
};

} // namespace kiln
