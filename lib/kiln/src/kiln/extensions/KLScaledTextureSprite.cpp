#include "kiln/extensions/KLScaledTextureSprite.h"

namespace kiln::extension {

KLScaledTextureSprite* KLScaledTextureSprite::create(const std::string& filename, float factor)
{
    auto* sprite = new KLScaledTextureSprite();
    if (!sprite->initWithFile(filename)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    const Rect& whole = sprite->_rect;
    sprite->setTextureRectValues(whole.origin.x, whole.origin.y, whole.size.width, whole.size.height);
    sprite->setTextureScale(factor);
    return sprite;
}

void KLScaledTextureSprite::setTextureScaleX(float factor)
{
    _textureScaleX = factor;
    applyTextureScale();
}

void KLScaledTextureSprite::setTextureScaleY(float factor)
{
    _textureScaleY = factor;
    applyTextureScale();
}

void KLScaledTextureSprite::setTextureRectValues(float x, float y, float width, float height)
{
    _textureRectValues = Rect(x, y, width, height);
}

void KLScaledTextureSprite::setTextureScale(float factor)
{
    setTextureScaleX(factor);
    setTextureScaleY(factor);
}

void KLScaledTextureSprite::applyTextureScale()
{
    setTextureRect(_textureRectValues);
    setContentSize(Size(
        _textureRectValues.size.width * _textureScaleX, _textureRectValues.size.height * _textureScaleY));
}

} // namespace kiln::extension
