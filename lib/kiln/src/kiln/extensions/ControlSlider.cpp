#include "kiln/extensions/ControlSlider.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"

#include <algorithm>

namespace kiln::extension {

namespace {

void replaceRetained(Sprite*& slot, Sprite* value)
{
    if (value) {
        value->retain();
    }
    if (slot) {
        slot->release();
    }
    slot = value;
}

} // namespace

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    return createAutoreleased(new ControlSlider(), [&](ControlSlider* slider) {
        return slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    });
}

ControlSlider* ControlSlider::create(
    Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite, Sprite* selectedThumbSprite)
{
    return createAutoreleased(new ControlSlider(), [&](ControlSlider* slider) {
        return slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite, selectedThumbSprite);
    });
}

ControlSlider::~ControlSlider()
{
    replaceRetained(_thumbSprite, nullptr);
    replaceRetained(_selectedThumbSprite, nullptr);
    replaceRetained(_progressSprite, nullptr);
    replaceRetained(_backgroundSprite, nullptr);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    if (!thumbSprite) {
        return false;
    }
    Sprite* selected = Sprite::createWithTexture(thumbSprite->getTexture(), thumbSprite->getTextureRect());
    selected->setColor(Color3B(166, 166, 166));
    return initWithSprites(backgroundSprite, progressSprite, thumbSprite, selected);
}

bool ControlSlider::initWithSprites(
    Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite, Sprite* selectedThumbSprite)
{
    if (!Control::init()) {
        return false;
    }
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedThumbSprite) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    setSelectedThumbSprite(selectedThumbSprite);

    const Rect a = backgroundSprite->getBoundingBox();
    const Rect b = thumbSprite->getBoundingBox();
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX());
    const float maxY = std::max(a.getMaxY(), b.getMaxY());
    setContentSize(Size(maxX - minX, maxY - minY));
    const Size& size = getContentSize();

    backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    backgroundSprite->setPosition(size.width / 2, size.height / 2);
    addChild(backgroundSprite);
    progressSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    progressSprite->setPosition(0.0f, size.height / 2);
    addChild(progressSprite);
    thumbSprite->setPosition(0.0f, size.height / 2);
    addChild(thumbSprite);
    selectedThumbSprite->setPosition(0.0f, size.height / 2);
    selectedThumbSprite->setVisible(false);
    addChild(selectedThumbSprite);

    // Through the setters, so that the allowed range starts as the whole range.
    setMinimumValue(0.0f);
    setMaximumValue(1.0f);
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setThumbSprite(Sprite* sprite)
{
    replaceRetained(_thumbSprite, sprite);
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    replaceRetained(_selectedThumbSprite, sprite);
}

void ControlSlider::setProgressSprite(Sprite* sprite)
{
    replaceRetained(_progressSprite, sprite);
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    replaceRetained(_backgroundSprite, sprite);
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite) {
        _thumbSprite->setOpacity(enabled ? 255 : 128);
    }
}

void ControlSlider::setValue(float value)
{
    _value = std::clamp(value, _minimumValue, std::max(_minimumValue, _maximumValue));
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value)
{
    _minimumValue = value;
    _minimumAllowedValue = value;
    if (_minimumValue >= _maximumValue) {
        _maximumValue = _minimumValue + 1.0f;
    }
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value)
{
    _maximumValue = value;
    _maximumAllowedValue = value;
    if (_maximumValue <= _minimumValue) {
        _minimumValue = _maximumValue - 1.0f;
    }
    setValue(_value);
}

void ControlSlider::needsLayout()
{
    if (!_thumbSprite || !_selectedThumbSprite || !_backgroundSprite || !_progressSprite) {
        return;
    }
    const float percent = (_value - _minimumValue) / (_maximumValue - _minimumValue);
    Vec2 position = _thumbSprite->getPosition();
    position.x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(position);
    _selectedThumbSprite->setPosition(position);

    // The progress picture is cut at the thumb, not squeezed.
    Rect textureRect = _progressSprite->getTextureRect();
    textureRect.size.width = position.x;
    _progressSprite->setTextureRect(textureRect, _progressSprite->isTextureRectRotated(), textureRect.size);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    if (!_parent || !_thumbSprite) {
        return false;
    }
    const Vec2 location = _parent->convertToNodeSpace(touch->getLocation());
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite->getContentSize().width;
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = getTouchLocation(touch);
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    location.x = std::clamp(location.x, 0.0f, width);
    return location;
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0.0f;
    const float fraction = width > 0 ? location.x / width : 0.0f;
    const float value = _minimumValue + fraction * (_maximumValue - _minimumValue);
    // The lower limit wins when the two limits cross.
    return std::max(std::min(value, _maximumAllowedValue), _minimumAllowedValue);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) {
        return false;
    }
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    if (isSelected()) {
        setValue(valueForLocation(_thumbSprite->getPosition()));
    }
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

} // namespace kiln::extension
