#include "kiln/2d/FontCharMap.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/renderer/TextureContext.h"

namespace kiln {
namespace {

Texture2D* loadImage(const std::string& path)
{
    Director* director = Director::getInstance();
    TextureCache* cache = director ? director->getTextureCache() : nullptr;
    if (!cache || path.empty())
        return nullptr;
    return cache->addImage(path);
}

int intOf(const ValueMap& dict, const char* key)
{
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second.asInt();
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty())
        return nullptr;
    const std::string directory = fullPath.substr(0, fullPath.rfind('/') + 1);
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    auto name = dict.find("textureFilename");
    if (name == dict.end())
        return nullptr;
    const int width = intOf(dict, "itemWidth");
    const int height = intOf(dict, "itemHeight");
    // A zero cell would divide the image into infinitely many items.
    if (width <= 0 || height <= 0) {
        log("kiln: character map %s: item size %d x %d is not usable", plistFile.c_str(), width, height);
        return nullptr;
    }
    Texture2D* texture = loadImage(directory + name->second.asString());
    if (!texture)
        return nullptr;
    return create(texture, width, height, intOf(dict, "firstChar"));
}

FontCharMap* FontCharMap::create(
    const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    if (itemWidth <= 0 || itemHeight <= 0)
        return nullptr;
    Texture2D* texture = loadImage(charMapFile);
    if (!texture)
        return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return nullptr;
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    font->autorelease();
    return font;
}

FontAtlas* FontCharMap::createFontAtlas()
{
    if (!_texture || _itemWidth <= 0 || _itemHeight <= 0)
        return nullptr;
    auto* atlas = new FontAtlas(this, FontAtlas::kDefaultPageSize, FontAtlas::kDefaultPageSize);
    const int itemsPerColumn = static_cast<int>(_texture->getPixelsHigh() / _itemHeight);
    const int itemsPerRow = static_cast<int>(_texture->getPixelsWide() / _itemWidth);
    atlas->setLineHeight(static_cast<float>(_itemHeight));

    const float scaleFactor = texture_context::contentScaleFactor();
    GlyphRecord record;
    record.offsetX = 0.0f;
    record.offsetY = 0.0f;
    record.pageIndex = 0;
    record.valid = true;
    record.width = _itemWidth / scaleFactor;
    record.height = _itemHeight / scaleFactor;
    record.advance = static_cast<float>(_itemWidth);

    int charId = _mapStartChar;
    for (int row = 0; row < itemsPerColumn; ++row) {
        for (int col = 0; col < itemsPerRow; ++col, ++charId) {
            if (charId < 0 || charId > 0xFFFF)
                continue;
            record.u = static_cast<float>(col * _itemWidth) / scaleFactor;
            record.v = static_cast<float>(row * _itemHeight) / scaleFactor;
            atlas->addLetterDefinition(static_cast<char16_t>(charId), record);
        }
    }
    atlas->addTexture(_texture, 0);
    return atlas;
}

} // namespace kiln
