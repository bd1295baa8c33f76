#pragma once

#include "kiln/base/Ref.h"

#include <string>
#include <vector>

namespace kiln {

class FontAtlas;

// A source of letters for labels: TrueType files (FontFreeType), bitmap-font
// descriptions (FontFNT) and character-map images (FontCharMap). A font makes the
// atlas its letters are drawn from and answers kerning and line-height questions.
// Main thread only.
class Font : public Ref {
public:
    ~Font() override = default;

    // The atlas of this font; null when it cannot be made. The caller receives a
    // reference it must release (the font-atlas pool takes it over).
    virtual FontAtlas* createFontAtlas() = 0;

    // Kerning in points per UTF-16 unit of `text`: entry i is the adjustment between
    // units i-1 and i (entry 0 is always 0). Empty for an empty text and for fonts
    // without kerning information of their own.
    virtual std::vector<float> getHorizontalKerningForTextUTF16(const std::u16string& text) const = 0;

    // The tallest line the font can produce, in pixels; 0 for prepared-image fonts.
    virtual int getFontMaxHeight() const { return 0; }
};

} // namespace kiln
