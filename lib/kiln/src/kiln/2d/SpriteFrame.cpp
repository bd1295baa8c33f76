#include "kiln/2d/SpriteFrame.h"

#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <cmath>
#include <cstdio>

namespace kiln {

namespace {

Rect scaled(const Rect& r, float factor)
{
    return { r.origin.x * factor, r.origin.y * factor, r.size.width * factor, r.size.height * factor };
}

Rect divided(const Rect& r, float divisor)
{
    return { r.origin.x / divisor, r.origin.y / divisor, r.size.width / divisor, r.size.height / divisor };
}

} // namespace

float SpriteFrame::contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    auto* frame = new SpriteFrame();
    frame->initWithTextureFilename(filename, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rect);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(
    Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize)
{
    return createAutoreleased(new SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame()
{
    if (_texture)
        _texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect inPixels = scaled(rect, contentScaleFactor());
    return initWithTexture(texture, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTexture(
    Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize)
{
    setTexture(texture);
    setRectInPixels(rect);
    setOffsetInPixels(offset);
    setOriginalSizeInPixels(originalSize);
    _rotated = rotated;
    _anchorPoint = Vec2(NAN, NAN);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    const Rect inPixels = scaled(rect, contentScaleFactor());
    return initWithTextureFilename(filename, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTextureFilename(
    const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize)
{
    if (!FileUtils::getInstance()->isFileExist(filename))
        return false;
    setTexture(nullptr);
    _textureFilename = filename;
    setRectInPixels(rect);
    setOffsetInPixels(offset);
    setOriginalSizeInPixels(originalSize);
    _rotated = rotated;
    _anchorPoint = Vec2(NAN, NAN);
    return true;
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = new SpriteFrame();
    copy->initWithTexture(_texture, _rectInPixels, _rotated, _offsetInPixels, _untrimmedSizeInPixels);
    copy->setPolygonInfo(_polygonInfo);
    copy->autorelease();
    return copy;
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = divided(rectInPixels, contentScaleFactor());
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = scaled(rect, contentScaleFactor());
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    _offset = offset;
    _offsetInPixels = offset * contentScaleFactor();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    const float factor = contentScaleFactor();
    _offset = Vec2(offsetInPixels.x / factor, offsetInPixels.y / factor);
}

void SpriteFrame::setOriginalSize(const Size& size)
{
    _untrimmedSize = size;
    _untrimmedSizeInPixels = size * contentScaleFactor();
}

void SpriteFrame::setOriginalSizeInPixels(const Size& sizeInPixels)
{
    _untrimmedSizeInPixels = sizeInPixels;
    const float factor = contentScaleFactor();
    _untrimmedSize = Size(sizeInPixels.width / factor, sizeInPixels.height / factor);
}

Texture2D* SpriteFrame::getTexture() const
{
    if (_texture)
        return _texture;
    if (!_textureFilename.empty())
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture == _texture)
        return;
    if (texture)
        texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
}

bool SpriteFrame::hasAnchorPoint() const
{
    return !std::isnan(_anchorPoint.x);
}

std::string SpriteFrame::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof(text), "<SpriteFrame | Rect = (%g, %g, %g, %g), Rotated = %d>", _rect.origin.x,
        _rect.origin.y, _rect.size.width, _rect.size.height, _rotated ? 1 : 0);
    return text;
}

} // namespace kiln
