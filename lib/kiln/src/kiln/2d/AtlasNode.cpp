#include "kiln/2d/AtlasNode.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

#include <algorithm>

namespace kiln {

AtlasNode* AtlasNode::create(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    return createAutoreleased(new AtlasNode(), [&](AtlasNode* node) {
        return node->initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
    });
}

AtlasNode::~AtlasNode()
{
    if (_textureAtlas)
        _textureAtlas->release();
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _storedColor = Color3B(255, 255, 255);
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        delete atlas;
        return false;
    }
    if (_textureAtlas)
        _textureAtlas->release();
    _textureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        // A zero cell size would divide by zero; such a grid has no cells.
        _itemsPerRow = 0;
        _itemsPerColumn = 0;
        return;
    }
    const Size size
        = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    _itemsPerColumn = static_cast<int32_t>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int32_t>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void AtlasNode::updateOpacityModifyRGB()
{
    Texture2D* texture = getTexture();
    _opacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas)
        _textureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    if (textureAtlas == _textureAtlas)
        return;
    if (textureAtlas)
        textureAtlas->retain();
    if (_textureAtlas)
        _textureAtlas->release();
    _textureAtlas = textureAtlas;
}

void AtlasNode::setColor(const Color3B& color)
{
    _storedColor = color;
    Color3B shown = color;
    if (_opacityModifyRGB) {
        shown.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        shown.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        shown.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

const Color3B& AtlasNode::getColor() const
{
    return _opacityModifyRGB ? _storedColor : _realColor;
}

void AtlasNode::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (_opacityModifyRGB)
        setColor(_storedColor);
}

void AtlasNode::setOpacityModifyRGB(bool value)
{
    const Color3B color = getColor();
    _opacityModifyRGB = value;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas)
        return;
    // The atlas holds no quads past its capacity; a larger count would read past them.
    const int quads = std::min<int>(_quadsToDraw, static_cast<int>(_textureAtlas->getCapacity()));
    if (quads <= 0)
        return;
    _quadCommand.init(_globalZOrder, _textureAtlas->getTexture(), getGLProgramState(), _blendFunc,
        _textureAtlas->getQuads(), quads, transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace kiln
