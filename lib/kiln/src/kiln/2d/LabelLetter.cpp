#include "kiln/2d/LabelLetter.h"

#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

LabelLetter::LabelLetter() = default;

LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* letter = new LabelLetter();
    if (letter->initWithTexture(texture, rect, rotated)) {
        // The node stays hidden: the label draws the letter's quad through its batch.
        letter->Sprite::setVisible(false);
        letter->autorelease();
        return letter;
    }
    delete letter;
    return nullptr;
}

LabelLetter* LabelLetter::create()
{
    auto* letter = new LabelLetter();
    if (letter->init()) {
        letter->Sprite::setVisible(false);
        letter->autorelease();
        return letter;
    }
    delete letter;
    return nullptr;
}

void LabelLetter::updateTransform()
{
    if (isDirty()) {
        _transformToBatch = getNodeToParentTransform();
        const float x1 = _offsetPosition.x;
        const float y1 = _offsetPosition.y;
        const float x2 = x1 + _rect.size.width;
        const float y2 = y1 + _rect.size.height;
        const float* m = _transformToBatch.m;
        const auto corner = [&](float x, float y) {
            return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
        };
        _quad.bl.vertices = corner(x1, y1);
        _quad.br.vertices = corner(x2, y1);
        _quad.tl.vertices = corner(x1, y2);
        _quad.tr.vertices = corner(x2, y2);
        if (_textureAtlas && _atlasIndex >= 0)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

void LabelLetter::setVisible(bool visible)
{
    _letterVisible = visible;
    updateColor();
}

void LabelLetter::updateColor()
{
    if (!_textureAtlas)
        return;
    const uint8_t opacity = _letterVisible ? _displayedOpacity : 0;
    Color4B color(_displayedColor, opacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * opacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * opacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * opacity / 255.0f);
    }
    _quad.bl.colors = color;
    _quad.br.colors = color;
    _quad.tl.colors = color;
    _quad.tr.colors = color;
    if (_atlasIndex >= 0)
        _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

} // namespace kiln
