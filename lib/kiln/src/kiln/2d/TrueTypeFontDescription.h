#pragma once

#include <cstdint>
#include <string>

namespace kiln {

// Which letters a TrueType font renders into its atlas as soon as the atlas is made.
enum class GlyphSet : int32_t {
    DYNAMIC = 0, // nothing up front: every letter is rendered on first use
    ASCII_PRINTABLE = 1,
    LATIN1 = 2,
    CUSTOM = 3, // the letters of the font description's custom glyph string
};

// Describes a TrueType font as labels ask for it: which file, at which size, with
// which glyphs pre-rendered and which effects. A plain value; the font-atlas pool
// derives its sharing key from the path, size, outline and distance-field flag.
struct TrueTypeFontSpec {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphSet glyphs = GlyphSet::DYNAMIC;
    const char* customGlyphs = nullptr; // UTF-8, not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;
};

} // namespace kiln
