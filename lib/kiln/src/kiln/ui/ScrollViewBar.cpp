#include "kiln/ui/ScrollViewBar.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Base64.h"
#include "kiln/base/Director.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/ui/ScrollView.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kiln::ui {

namespace {

// White pictures of the bar's parts: the upper half of a circle 12 pixels across, and a
// 12 x 1 strip stretched into the body.
const char* const kHalfCirclePng
    = "iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAYAAAD37n+BAAAAPElEQVR42mP4//8/AxIuBeIzQPwTis9AxeBqYAxl"
      "qCQucAaqBq4Bn2JkTQwwZxALSok1HW4LA9RzxIKfADALD2ojh991AAAAAElFTkSuQmCC";
const char* const kBodyPng
    = "iVBORw0KGgoAAAANSUhEUgAAAAwAAAABCAYAAADq6085AAAADElEQVR42mP4TyIAAJPVL9H9FOSBAAAAAElFTkSuQmCC";
const char* const kHalfCircleKey = "/__halfCircleImage";
const char* const kBodyKey = "/__bodyImage";
const Color3B kBarColour(52, 65, 87);

Sprite* spriteFromBase64(const char* key, const char* base64)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache->getTextureForKey(key);
    if (!texture) {
        unsigned char* bytes = nullptr;
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(base64),
            static_cast<unsigned int>(std::strlen(base64)), &bytes);
        if (length <= 0 || !bytes) {
            return nullptr;
        }
        auto* image = new Image();
        if (image->initWithImageData(bytes, length)) {
            texture = cache->addImage(image, key);
        }
        image->release();
        std::free(bytes);
    }
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

} // namespace

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, Direction direction)
{
    return createAutoreleased(
        new ScrollViewBar(parent, direction), [](ScrollViewBar* bar) { return bar->init(); });
}

bool ScrollViewBar::init()
{
    if (!ProtectedNode::init()) {
        return false;
    }
    _upperHalfCircle = spriteFromBase64(kHalfCircleKey, kHalfCirclePng);
    _lowerHalfCircle = spriteFromBase64(kHalfCircleKey, kHalfCirclePng);
    _body = spriteFromBase64(kBodyKey, kBodyPng);
    if (!_upperHalfCircle || !_lowerHalfCircle || !_body) {
        return false;
    }
    for (Sprite* part : { _upperHalfCircle, _lowerHalfCircle, _body }) {
        part->setAnchorPoint(Vec2(0.5f, 0.0f));
        addProtectedChild(part);
    }
    _lowerHalfCircle->setScaleY(-1.0f);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setColor(kBarColour);
    ProtectedNode::setOpacity(0);
    if (_direction == Direction::HORIZONTAL) {
        setRotation(90.0f);
    }
    setLength(100.0f);
    return true;
}

void ScrollViewBar::onEnter()
{
    ProtectedNode::onEnter();
    scheduleUpdate();
}

void ScrollViewBar::setLength(float length)
{
    _body->setScaleY(length / _body->getTextureRect().size.height);
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);
}

float ScrollViewBar::getLength() const
{
    return _body->getTextureRect().size.height * _body->getScaleY();
}

void ScrollViewBar::setWidth(float width)
{
    const float scale = width / _body->getTextureRect().size.width;
    _body->setScaleX(scale);
    _upperHalfCircle->setScale(scale);
    _lowerHalfCircle->setScale(-scale);
}

float ScrollViewBar::getWidth() const
{
    return _body->getTextureRect().size.width * _body->getScaleX();
}

void ScrollViewBar::setPositionFromCorner(const Vec2& positionFromCorner)
{
    if (_direction == Direction::VERTICAL) {
        _marginFromBoundary = positionFromCorner.x;
        _marginForLength = positionFromCorner.y;
    } else {
        _marginForLength = positionFromCorner.x;
        _marginFromBoundary = positionFromCorner.y;
    }
}

Vec2 ScrollViewBar::getPositionFromCorner() const
{
    if (_direction == Direction::VERTICAL) {
        return Vec2(_marginFromBoundary, _marginForLength);
    }
    return Vec2(_marginForLength, _marginFromBoundary);
}

void ScrollViewBar::setAutoHideEnabled(bool enabled)
{
    _autoHideEnabled = enabled;
    if (!_autoHideEnabled && !_touching && _autoHideRemainingTime <= 0) {
        ProtectedNode::setOpacity(_opacity);
    } else {
        ProtectedNode::setOpacity(0);
    }
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary)
{
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        ProtectedNode::setOpacity(_opacity);
    }
    Layout* inner = _parent->getInnerContainer();
    const bool vertical = _direction == Direction::VERTICAL;
    const float containerSize = vertical ? inner->getContentSize().height : inner->getContentSize().width;
    const float viewSize = vertical ? _parent->getContentSize().height : _parent->getContentSize().width;
    const float outAmount = std::fabs(vertical ? outOfBoundary.y : outOfBoundary.x);
    const float position = -(vertical ? inner->getPositionY() : inner->getPositionX());

    const float denominatorForLength = containerSize + (outAmount > 0 ? outAmount * 20.0f : 0.0f);
    const float length = denominatorForLength > 0
        ? std::fabs(viewSize - 2 * _marginForLength) * viewSize / denominatorForLength
        : 0.0f;
    setLength(length);

    const float denominator = containerSize - viewSize + outAmount;
    float ratio = denominator != 0 ? position / denominator : 0.0f;
    ratio = std::min(1.0f, std::max(0.0f, ratio));
    const float along = (viewSize - length - 2 * _marginForLength) * ratio + _marginForLength;
    if (vertical) {
        setPosition(_parent->getContentSize().width - _marginFromBoundary, along);
    } else {
        setPosition(along, _marginFromBoundary);
    }
}

void ScrollViewBar::onTouchBegan()
{
    if (_autoHideEnabled) {
        _touching = true;
    }
}

void ScrollViewBar::onTouchEnded()
{
    _touching = false;
    if (_autoHideEnabled && _autoHideRemainingTime > 0) {
        _autoHideRemainingTime = _autoHideTime;
    }
}

void ScrollViewBar::update(float delta)
{
    if (!_autoHideEnabled || _autoHideRemainingTime <= 0 || _touching) {
        return;
    }
    _autoHideRemainingTime -= delta;
    if (_autoHideRemainingTime <= _autoHideTime) {
        _autoHideRemainingTime = std::max(0.0f, _autoHideRemainingTime);
        ProtectedNode::setOpacity(static_cast<uint8_t>(_opacity * (_autoHideRemainingTime / _autoHideTime)));
    }
}

} // namespace kiln::ui
