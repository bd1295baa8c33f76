#include "kiln/extensions/ControlButton.h"

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/base/Touch.h"
#include "kiln/ui/Scale9Sprite.h"

#include <algorithm>

namespace kiln::extension {

namespace {

int key(Control::State state)
{
    return static_cast<int>(state);
}

template <typename T> void replaceRetained(T*& slot, T* value)
{
    if (value) {
        value->retain();
    }
    if (slot) {
        slot->release();
    }
    slot = value;
}

Rect unionOf(const Rect& a, const Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX());
    const float maxY = std::max(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

// ---- creation ----

ControlButton* ControlButton::create()
{
    return createAutoreleased(new ControlButton(), [](ControlButton* button) { return button->init(); });
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite)
{
    return create(label, backgroundSprite, true);
}

ControlButton* ControlButton::create(
    Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize)
{
    return createAutoreleased(new ControlButton(), [&](ControlButton* button) {
        return button->initWithLabelAndBackgroundSprite(label, backgroundSprite, adjustBackGroundSize);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return createAutoreleased(new ControlButton(), [&](ControlButton* button) {
        return button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(ui::Scale9Sprite* sprite)
{
    return createAutoreleased(
        new ControlButton(), [&](ControlButton* button) { return button->initWithBackgroundSprite(sprite); });
}

ControlButton::~ControlButton()
{
    replaceRetained<Node>(_titleLabel, nullptr);
    replaceRetained<ui::Scale9Sprite>(_backgroundSprite, nullptr);
    for (auto& [state, label] : _titleLabelDispatchTable) {
        label->release();
    }
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
        sprite->release();
    }
}

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(
        Label::createWithSystemFont("", "Helvetica", 12), ui::Scale9Sprite::create(), true);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(
    const std::string& title, const std::string& fontName, float fontSize)
{
    return initWithLabelAndBackgroundSprite(
        Label::createWithSystemFont(title, fontName, fontSize), ui::Scale9Sprite::create(), true);
}

bool ControlButton::initWithBackgroundSprite(ui::Scale9Sprite* sprite)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), sprite, false);
}

bool ControlButton::initWithLabelAndBackgroundSprite(
    Node* label, ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize)
{
    if (!Control::init()) {
        return false;
    }
    _isPushed = false;
    _parentInited = true;
    setPreferredSize(Size::ZERO);
    setAdjustBackgroundImage(adjustBackGroundSize);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    auto* text = dynamic_cast<LabelProtocol*>(label);
    setTitleForState(text ? text->getString() : std::string(), State::NORMAL);
    setTitleColorForState(label ? label->getColor() : Color3B::WHITE, State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- per-state tables ----

std::string ControlButton::getTitleForState(State state)
{
    auto it = _titleDispatchTable.find(key(state));
    if (it != _titleDispatchTable.end()) {
        return it->second;
    }
    it = _titleDispatchTable.find(key(State::NORMAL));
    return it != _titleDispatchTable.end() ? it->second : std::string();
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    _titleDispatchTable.erase(key(state));
    if (!title.empty()) {
        _titleDispatchTable[key(state)] = title;
    }
    if (getState() == state) {
        needsLayout();
    }
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto it = _titleColorDispatchTable.find(key(state));
    if (it != _titleColorDispatchTable.end()) {
        return it->second;
    }
    it = _titleColorDispatchTable.find(key(State::NORMAL));
    return it != _titleColorDispatchTable.end() ? it->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    _titleColorDispatchTable[key(state)] = color;
    if (getState() == state) {
        needsLayout();
    }
}

Node* ControlButton::getTitleLabelForState(State state)
{
    auto it = _titleLabelDispatchTable.find(key(state));
    if (it != _titleLabelDispatchTable.end()) {
        return it->second;
    }
    it = _titleLabelDispatchTable.find(key(State::NORMAL));
    return it != _titleLabelDispatchTable.end() ? it->second : nullptr;
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    auto it = _titleLabelDispatchTable.find(key(state));
    if (it != _titleLabelDispatchTable.end()) {
        Node* previous = it->second;
        _titleLabelDispatchTable.erase(it);
        removeChild(previous, true);
        previous->release();
    }
    if (label) {
        label->retain();
        _titleLabelDispatchTable[key(state)] = label;
        label->setVisible(false);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(label, 1);
    }
    if (getState() == state) {
        needsLayout();
    }
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

std::string ControlButton::getTitleTTFForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state))) {
        label->setSystemFontSize(size);
    }
}

float ControlButton::getTitleTTFSizeForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0.0f;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    setTitleLabelForState(Label::createWithBMFont(fntFile, getTitleForState(state)), state);
}

std::string ControlButton::getTitleBMFontForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBitmapFontFile() : std::string();
}

ui::Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state)
{
    auto it = _backgroundSpriteDispatchTable.find(key(state));
    if (it != _backgroundSpriteDispatchTable.end()) {
        return it->second;
    }
    it = _backgroundSpriteDispatchTable.find(key(State::NORMAL));
    return it != _backgroundSpriteDispatchTable.end() ? it->second : nullptr;
}

void ControlButton::setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state)
{
    auto it = _backgroundSpriteDispatchTable.find(key(state));
    if (it != _backgroundSpriteDispatchTable.end()) {
        ui::Scale9Sprite* previous = it->second;
        _backgroundSpriteDispatchTable.erase(it);
        removeChild(previous, true);
        previous->release();
    }
    if (sprite) {
        sprite->retain();
        _backgroundSpriteDispatchTable[key(state)] = sprite;
        sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite);
        if (_preferredSize.width != 0 || _preferredSize.height != 0) {
            // Force the sprite to lay itself out again even when the size is unchanged.
            if (_preferredSize.equals(sprite->getPreferredSize())) {
                sprite->setPreferredSize(Size(_preferredSize.width + 1, _preferredSize.height + 1));
            }
            sprite->setPreferredSize(_preferredSize);
        }
    }
    if (getState() == state) {
        needsLayout();
    }
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    if (ui::Scale9Sprite* sprite = ui::Scale9Sprite::createWithSpriteFrame(spriteFrame)) {
        setBackgroundSpriteForState(sprite, state);
    }
}

// ---- settings ----

void ControlButton::setMargins(int marginH, int marginV)
{
    _marginH = marginH;
    _marginV = marginV;
    needsLayout();
}

void ControlButton::setTitleLabel(Node* label)
{
    replaceRetained(_titleLabel, label);
}

void ControlButton::setBackgroundSprite(ui::Scale9Sprite* sprite)
{
    replaceRetained(_backgroundSprite, sprite);
}

void ControlButton::setPreferredSize(const Size& size)
{
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
            sprite->setPreferredSize(size);
        }
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchorPoint)
{
    _labelAnchorPoint = anchorPoint;
    if (_titleLabel) {
        _titleLabel->setAnchorPoint(anchorPoint);
    }
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setTouchExtensions(float left, float right, float top, float bottom)
{
    _touchExtensionLeft = left;
    _touchExtensionRight = right;
    _touchExtensionTop = top;
    _touchExtensionBottom = bottom;
}

bool ControlButton::isTouchInside(Touch* touch, float margin)
{
    if (!_parent) {
        return false;
    }
    const Vec2 location = _parent->convertToNodeSpace(touch->getLocation());
    Rect box = getBoundingBox();
    if (margin != 0 || _touchExtensionLeft != 0 || _touchExtensionRight != 0 || _touchExtensionTop != 0
        || _touchExtensionBottom != 0) {
        box.origin.x -= _touchExtensionLeft + margin;
        box.origin.y -= _touchExtensionBottom + margin;
        box.size.width += _touchExtensionLeft + _touchExtensionRight + 2 * margin;
        box.size.height += _touchExtensionTop + _touchExtensionBottom + 2 * margin;
    }
    return box.containsPoint(location);
}

// ---- states and layout ----

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    _state = highlighted ? State::HIGH_LIGHTED : (_selected ? State::SELECTED : State::NORMAL);
    Action* zoom = getActionByTag(kZoomActionTag);
    // The zoom is relative to the scale the button had at rest.
    if (!_highlighted && !zoom) {
        _zoomBaseScaleX = getScaleX();
        _zoomBaseScaleY = getScaleY();
    }
    Control::setHighlighted(highlighted);
    if (zoom) {
        setScaleX(_zoomBaseScaleX);
        setScaleY(_zoomBaseScaleY);
        stopAction(zoom);
    }
    needsLayout();
    if (_zoomOnTouchDown) {
        float scaleX = _zoomBaseScaleX;
        float scaleY = _zoomBaseScaleY;
        if (isHighlighted() && isEnabled() && !isSelected()) {
            scaleX *= _scaleRatio;
            scaleY *= _scaleRatio;
        }
        Action* action = ScaleTo::create(0.05f, scaleX, scaleY);
        action->setTag(kZoomActionTag);
        runAction(action);
    }
}

void ControlButton::needsLayout()
{
    if (!_parentInited) {
        return;
    }
    if (_titleLabel) {
        _titleLabel->setVisible(false);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(_labelAnchorPoint);

    const State state = getState();
    _currentTitle = getTitleForState(state);
    _currentTitleColor = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));
    const Size& size = getContentSize();
    if (_titleLabel) {
        if (auto* text = dynamic_cast<LabelProtocol*>(_titleLabel); text && !_currentTitle.empty()) {
            text->setString(_currentTitle);
        }
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(size.width / 2, size.height / 2);
    }
    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(size.width / 2, size.height / 2);
    }

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            _backgroundSprite->setContentSize(
                Size(titleSize.width + 2.0f * _marginH, titleSize.height + 2.0f * _marginV));
        } else {
            Size preferred = _backgroundSprite->getPreferredSize();
            if (preferred.width <= 0) {
                preferred.width = titleSize.width;
            }
            if (preferred.height <= 0) {
                preferred.height = titleSize.height;
            }
            _backgroundSprite->setContentSize(preferred);
        }
    }

    Rect box;
    if (_titleLabel && _backgroundSprite) {
        box = unionOf(_titleLabel->getBoundingBox(), _backgroundSprite->getBoundingBox());
    } else if (_titleLabel) {
        box = _titleLabel->getBoundingBox();
    } else if (_backgroundSprite) {
        box = _backgroundSprite->getBoundingBox();
    }
    setContentSize(box.size);

    const Size& laidOut = getContentSize();
    if (_titleLabel) {
        _titleLabel->setPosition(laidOut.width / 2, laidOut.height / 2);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(laidOut.width / 2, laidOut.height / 2);
        _backgroundSprite->setVisible(true);
    }
}

// ---- touches ----

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch, _touchBeganMargin) || !isEnabled() || !isVisible() || !hasVisibleParents()) {
        return false;
    }
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    const bool inside = isTouchInside(touch, _touchMoveMargin);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (!inside && isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(
        isTouchInside(touch, _touchMoveMargin) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

// ---- colour and opacity ----

void ControlButton::setOpacity(uint8_t opacity)
{
    Control::setOpacity(opacity);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
        sprite->setOpacity(opacity);
    }
    for (auto& [state, label] : _titleLabelDispatchTable) {
        label->setOpacity(opacity);
    }
}

void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
        sprite->updateDisplayedOpacity(parentOpacity);
    }
    for (auto& [state, label] : _titleLabelDispatchTable) {
        label->updateDisplayedOpacity(parentOpacity);
    }
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
        sprite->setColor(color);
    }
    for (auto& [state, label] : _titleLabelDispatchTable) {
        label->setColor(color);
    }
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable) {
        sprite->updateDisplayedColor(parentColor);
    }
    for (auto& [state, label] : _titleLabelDispatchTable) {
        label->updateDisplayedColor(parentColor);
    }
}

} // namespace kiln::extension
