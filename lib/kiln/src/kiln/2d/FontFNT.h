#pragma once

#include "kiln/2d/Font.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {

class BMFontConfiguration;

// The font behind labels of kind BITMAP_FONT: letters cut from the page image of a
// ".fnt" description, shifted by an image offset (for descriptions whose page image
// is part of a larger sheet). Its atlas has one page, filled at creation.
// Main thread only.
class FontFNT : public Font {
public:
    // Null when the description cannot be parsed or its page image cannot be loaded.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Forgets the shared configurations (fonts made earlier keep theirs).
    static void purgeCachedData();

    FontAtlas* createFontAtlas() override;
    std::vector<float> getHorizontalKerningForTextUTF16(const std::u16string& text) const override;
    int getFontMaxHeight() const override { return 0; }

    // The font size the description was made at (the info "size").
    int getOriginalFontSize() const;
    // The size letters are wanted at; the atlas line height scales with it.
    void setFontSize(float fontSize) { _fontSize = fontSize; }
    float getFontSize() const { return _fontSize; }
    const BMFontConfiguration* getConfiguration() const { return _configuration; }
    const Vec2& getImageOffset() const { return _imageOffset; }

    ~FontFNT() override;

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;

    BMFontConfiguration* _configuration = nullptr;
    Vec2 _imageOffset;
    float _fontSize = 0.0f;
};

} // namespace kiln
