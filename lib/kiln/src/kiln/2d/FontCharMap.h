#pragma once

#include "kiln/2d/Font.h"

#include <string>

namespace kiln {

class Texture2D;

// The font behind labels of kind CHAR_MAP: an image cut into a grid of equal cells
// holding consecutive characters, the first cell holding `startCharMap`. The texture
// is kept alive by the atlas (page 0), not by the font.
// Main thread only.
class FontCharMap : public Font {
public:
    // From a property-list description ("textureFilename", "itemWidth", "itemHeight",
    // "firstChar"); null when the image is missing or a cell size is not positive.
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(
        const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontAtlas* createFontAtlas() override;
    // Character maps have no kerning.
    std::vector<float> getHorizontalKerningForTextUTF16(const std::u16string&) const override { return {}; }
    int getFontMaxHeight() const override { return 0; }

    Texture2D* getTexture() const { return _texture; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getStartCharMap() const { return _mapStartChar; }

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture)
        , _mapStartChar(startCharMap)
        , _itemWidth(itemWidth)
        , _itemHeight(itemHeight)
    {
    }

    Texture2D* _texture = nullptr;
    int _mapStartChar = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
};

} // namespace kiln
