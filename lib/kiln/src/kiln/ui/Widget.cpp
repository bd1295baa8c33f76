#include "kiln/ui/Widget.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventFocus.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/ui/Layout.h"
#include "kiln/ui/LayoutComponent.h"
#include "kiln/ui/LayoutParameter.h"

namespace kiln::ui {

Widget* Widget::_focusedWidget = nullptr;

Widget* Widget::create()
{
    return createAutoreleased(new Widget(), [](Widget* widget) { return widget->init(); });
}

Widget::~Widget()
{
    for (auto& [type, parameter] : _layoutParameterDictionary) {
        parameter->release();
    }
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_focusedWidget == this) {
        _focusedWidget = nullptr;
    }
}

bool Widget::init()
{
    if (!ProtectedNode::init()) {
        return false;
    }
    initRenderer();
    setBright(true);
    onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    return true;
}

// ---- state ----

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (_brightStyle == style) {
        return;
    }
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight)
{
    if (highlight == _highlight) {
        return;
    }
    _highlight = highlight;
    if (_bright) {
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->setExclusiveTouch(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

bool Widget::isSwallowTouches() const
{
    return _touchListener && _touchListener->isSwallowTouches();
}

void Widget::updateChildrenDisplayedRGBA()
{
    setColor(getColor());
    setOpacity(getOpacity());
}

// ---- flipping and scale ----

void Widget::setFlippedX(bool flippedX)
{
    const float realScale = getScaleX();
    _flippedX = flippedX;
    setScaleX(realScale);
}

void Widget::setFlippedY(bool flippedY)
{
    const float realScale = getScaleY();
    _flippedY = flippedY;
    setScaleY(realScale);
}

void Widget::setScaleX(float scaleX)
{
    ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX);
}

void Widget::setScaleY(float scaleY)
{
    ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY);
}

void Widget::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Widget::getScaleX() const
{
    const float scale = ProtectedNode::getScaleX();
    return _flippedX ? -scale : scale;
}

float Widget::getScaleY() const
{
    const float scale = ProtectedNode::getScaleY();
    return _flippedY ? -scale : scale;
}

// ---- size ----

void Widget::setContentSize(const Size& contentSize)
{
    if (ProtectedNode::getContentSize().equals(contentSize)) {
        return;
    }
    ProtectedNode::setContentSize(contentSize);
    _customSize = contentSize;
    if (!_unifySize && _ignoreSize) {
        // A widget that adapts to its content cannot be resized from outside.
        ProtectedNode::setContentSize(getVirtualRendererSize());
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent)
{
    Size size = _customSize;
    if (_running) {
        const Widget* widgetParent = getWidgetParent();
        const Node* reference = widgetParent ? widgetParent : _parent;
        if (reference) {
            const Size& parentSize = reference->getContentSize();
            size = Size(parentSize.width * percent.x, parentSize.height * percent.y);
        }
    }
    if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        setContentSize(size);
    }
    _customSize = size;
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore) {
        return;
    }
    _ignoreSize = ignore;
    if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        setContentSize(_customSize);
    }
}

void Widget::updateSizeAndPosition()
{
    Size parentSize;
    if (const Widget* widgetParent = getWidgetParent()) {
        parentSize = widgetParent->getContentSize();
    } else if (_parent) {
        parentSize = _parent->getContentSize();
    }
    updateSizeAndPosition(parentSize);
}

void Widget::updateSizeAndPosition(const Size&)
{
    if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        setContentSize(_customSize);
    }
    setPosition(getPosition());
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    if (_unifySize) {
        setContentSize(size);
        return;
    }
    setContentSize(_ignoreSize ? size : _customSize);
}

void Widget::onSizeChanged()
{
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            widget->updateSizeAndPosition();
        }
    }
}

float Widget::getLeftBoundary() const
{
    return getPosition().x - getAnchorPoint().x * getContentSize().width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * getContentSize().height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + getContentSize().width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + getContentSize().height;
}

// ---- touches ----

bool Widget::hitTest(const Vec2& point, const Camera* camera, Vec3* nodePoint) const
{
    const Rect rect(0, 0, getContentSize().width, getContentSize().height);
    if (camera) {
        return isScreenPointInRect(point, camera, getWorldToNodeTransform(), rect, nodePoint);
    }
    // Outside a camera pass (a touch handled directly): the plain world-to-node conversion.
    const Vec2 local = convertToNodeSpace(point);
    if (nodePoint) {
        *nodePoint = Vec3(local.x, local.y, 0);
    }
    return rect.containsPoint(local);
}

bool Widget::isAncestorsEnabled() const
{
    // Every enclosing widget counts, also one above plain nodes.
    for (const Node* node = _parent; node; node = node->getParent()) {
        if (const auto* widget = dynamic_cast<const Widget*>(node); widget && !widget->isEnabled()) {
            return false;
        }
    }
    return true;
}

bool Widget::isAncestorsVisible() const
{
    return hasVisibleAncestors();
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    _hitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible()) {
        _touchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr)) {
            _hittedByCamera = camera;
            _hitted = isClippingParentContainsPoint(_touchBeganPosition, camera ? camera : _hittedByCamera);
        }
    }
    if (!_hitted) {
        return false;
    }
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    setHighlighted(hitTest(_touchMovePosition, _hittedByCamera, nullptr));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // A finger lifted elsewhere without a move in between still ends outside.
    const bool highlighted = _highlight && hitTest(_touchEndPosition, _hittedByCamera, nullptr);
    setHighlighted(false);
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch*, Event*)
{
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch)
{
    if (!_propagateTouchEvents) {
        return;
    }
    if (Widget* widgetParent = getWidgetParent()) {
        const Camera* saved = widgetParent->_hittedByCamera;
        widgetParent->_hittedByCamera = _hittedByCamera;
        widgetParent->interceptTouchEvent(event, this, touch);
        widgetParent->_hittedByCamera = saved;
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* widgetParent = getWidgetParent()) {
        widgetParent->interceptTouchEvent(event, sender, touch);
    }
}

void Widget::pushDownEvent()
{
    retain();
    if (_touchEventCallback) {
        _touchEventCallback(this, TouchEventType::BEGAN);
    }
    release();
}

void Widget::moveEvent()
{
    retain();
    if (_touchEventCallback) {
        _touchEventCallback(this, TouchEventType::MOVED);
    }
    release();
}

void Widget::releaseUpEvent()
{
    retain();
    if (_focusEnabled) {
        requestFocus();
    }
    if (_touchEventCallback) {
        _touchEventCallback(this, TouchEventType::ENDED);
    }
    release();
}

void Widget::cancelUpEvent()
{
    retain();
    if (_touchEventCallback) {
        _touchEventCallback(this, TouchEventType::CANCELED);
    }
    release();
}

// ---- focus ----

void Widget::setFocused(bool focused)
{
    _focused = focused;
    if (focused) {
        _focusedWidget = this;
    }
}

void Widget::requestFocus()
{
    if (this == _focusedWidget) {
        return;
    }
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) {
        widgetLoseFocus = _focusedWidget;
    }
    if (widgetGetFocus == widgetLoseFocus) {
        return;
    }
    if (widgetGetFocus && widgetGetFocus->onFocusChanged) {
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    }
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged) {
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    }
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus)
{
    if (widgetLostFocus) {
        widgetLostFocus->_focused = false;
    }
    if (widgetGetFocus) {
        widgetGetFocus->setFocused(true);
    }
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (onNextFocusedWidget) {
        if (Widget* next = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(this, next);
            return next;
        }
    }
    if (!isFocused() && !dynamic_cast<Layout*>(current)) {
        return current;
    }
    // The enclosing layout decides; the outermost layout searches itself from its start.
    if (auto* parentLayout = dynamic_cast<Layout*>(getParent())) {
        return parentLayout->findNextFocusedWidget(direction, current);
    }
    if (auto* layout = dynamic_cast<Layout*>(current)) {
        return layout->findNextFocusedWidget(direction, current);
    }
    return current;
}

LayoutComponent* Widget::getOrCreateLayoutComponent()
{
    return LayoutComponent::bindLayoutComponent(this);
}

// ---- hierarchy and cloning ----

Widget* Widget::getWidgetParent() const
{
    return dynamic_cast<Widget*>(const_cast<Node*>(_parent));
}

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (!copy) {
        return nullptr;
    }
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    ignoreContentAdaptWithSize(model->_ignoreSize);
    setContentSize(model->getContentSize());
    _customSize = model->_customSize;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    _touchEventCallback = model->_touchEventCallback;
    _ccEventCallback = model->_ccEventCallback;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    _propagateTouchEvents = model->_propagateTouchEvents;
    copySpecialProperties(model);
    for (auto& [type, parameter] : model->_layoutParameterDictionary) {
        setLayoutParameter(parameter->clone());
    }
    _layoutParameterType = model->_layoutParameterType;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) {
                addChild(copy);
            }
        }
    }
}

// ---- shader program states ----

GLProgramState* Widget::getNormalGLProgramState(Texture2D* texture)
{
    return GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture);
}

GLProgramState* Widget::getGrayGLProgramState(Texture2D* texture)
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE, texture);
}

// ---- node overrides ----

void Widget::onEnter()
{
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

bool Widget::isClippingParentContainsPoint(const Vec2& point, const Camera* camera) const
{
    // The point must lie inside every enclosing clipping layout, or the touch is on a part
    // of this widget that is cut away.
    for (const Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(parent);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(point, camera, nullptr)) {
            return false;
        }
    }
    return true;
}

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) {
        return;
    }
    const int type = static_cast<int>(parameter->getLayoutType());
    parameter->retain();
    auto found = _layoutParameterDictionary.find(type);
    if (found != _layoutParameterDictionary.end()) {
        found->second->release();
        found->second = parameter;
    } else {
        _layoutParameterDictionary.emplace(type, parameter);
    }
    _layoutParameterType = type;
}

LayoutParameter* Widget::getLayoutParameter() const
{
    auto found = _layoutParameterDictionary.find(_layoutParameterType);
    return found == _layoutParameterDictionary.end() ? nullptr : found->second;
}

} // namespace kiln::ui
