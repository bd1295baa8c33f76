#include "kiln/2d/LabelAtlas.h"

#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>

namespace kiln {

LabelAtlas* LabelAtlas::create()
{
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(
    const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new LabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelAtlas* LabelAtlas::create(
    const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new LabelAtlas();
    if (label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& plistFile)
{
    auto* label = new LabelAtlas();
    if (label->initWithString(text, plistFile)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::initWithString(
    const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    return texture && initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(
    const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size())))
        return false;
    _mapStartChar = static_cast<unsigned char>(startCharMap);
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& plistFile)
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(path);
    const auto value = [&dict](const char* key) {
        auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    const std::string textureName = value("textureFilename").asString();
    const int width = value("itemWidth").asInt();
    const int height = value("itemHeight").asInt();
    const int first = value("firstChar").asInt();
    // A zero cell would divide by zero when the grid is measured.
    if (textureName.empty() || width <= 0 || height <= 0)
        return false;
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return initWithString(text, directory + textureName, width, height, first);
}

void LabelAtlas::setString(const std::string& label)
{
    const ssize_t length = static_cast<ssize_t>(label.size());
    if (_textureAtlas && length > _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(length);
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = static_cast<int32_t>(length);
}

void LabelAtlas::updateAtlasValues()
{
    if (_itemsPerRow == 0 || !_textureAtlas || !_textureAtlas->getTexture())
        return;
    const size_t length = _string.size();
    if (static_cast<ssize_t>(length) > _textureAtlas->getCapacity())
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * scale;
    const unsigned int cells
        = static_cast<unsigned int>(_itemsPerRow) * static_cast<unsigned int>(_itemsPerColumn);

    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    const Color4B color(_displayedColor, _displayedOpacity);
    for (size_t i = 0; i < length; ++i) {
        V3F_C4B_T2F_Quad& quad = quads[i];
        const unsigned char index
            = static_cast<unsigned char>(static_cast<unsigned char>(_string[i]) - _mapStartChar);
        if (index >= cells) {
            // Outside the grid: an empty quad instead of texels beyond the image.
            quad = V3F_C4B_T2F_Quad {};
            continue;
        }
        const float row = static_cast<float>(index / _itemsPerRow);
        const float col = static_cast<float>(index % _itemsPerRow);
        const float left = col * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        quad.tl.texCoords = { left, top };
        quad.tr.texCoords = { right, top };
        quad.bl.texCoords = { left, bottom };
        quad.br.texCoords = { right, bottom };

        const float x0 = static_cast<float>(i) * static_cast<float>(_itemWidth);
        const float x1 = x0 + static_cast<float>(_itemWidth);
        const float h = static_cast<float>(_itemHeight);
        quad.bl.vertices = Vec3(x0, 0, 0);
        quad.br.vertices = Vec3(x1, 0, 0);
        quad.tl.vertices = Vec3(x0, h, 0);
        quad.tr.vertices = Vec3(x1, h, 0);
        quad.bl.colors = color;
        quad.br.colors = color;
        quad.tl.colors = color;
        quad.tr.colors = color;
    }
    if (length > 0) {
        _textureAtlas->setDirty(true);
        const ssize_t total = _textureAtlas->getTotalQuads();
        if (total < static_cast<ssize_t>(length))
            _textureAtlas->increaseTotalQuadsWith(static_cast<ssize_t>(length) - total);
    }
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas)
        return;
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    const ssize_t length = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getTotalQuads());
    for (ssize_t i = 0; i < length; ++i) {
        quads[i].bl.colors = color;
        quads[i].br.colors = color;
        quads[i].tl.colors = color;
        quads[i].tr.colors = color;
        _textureAtlas->updateQuad(&quads[i], i);
    }
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

} // namespace kiln
