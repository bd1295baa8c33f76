#include "kiln/extensions/ScrollView.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventMouse.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/renderer/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace kiln::extension {

namespace {

const char* const kDecelerateKey = "deaccelerateScrolling";
const char* const kAnimatedScrollKey = "performedAnimatedScroll";
constexpr float kDecelerationFactor = 0.95f;
constexpr float kStopDistance = 1.0f;
constexpr float kInsetRatio = 0.2f;

float clampBetween(float value, float a, float b)
{
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

bool outside(float value, float a, float b)
{
    return value < std::min(a, b) || value > std::max(a, b);
}

} // namespace

// ---- creation ----

ScrollView* ScrollView::create()
{
    return createAutoreleased(new ScrollView(), [](ScrollView* view) { return view->init(); });
}

ScrollView* ScrollView::create(const Size& size, Node* container)
{
    return createAutoreleased(
        new ScrollView(), [&](ScrollView* view) { return view->initWithViewSize(size, container); });
}

ScrollView::~ScrollView()
{
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_mouseListener) {
        _eventDispatcher->removeEventListener(_mouseListener);
        _mouseListener->release();
        _mouseListener = nullptr;
    }
}

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& size, Node* container)
{
    if (!Layer::init()) {
        return false;
    }
    _container = container;
    if (!_container) {
        _container = Layer::create();
        _container->setIgnoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2::ZERO);
    }
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(15);
    _delegate = nullptr;
    _bounceable = true;
    _decelerationBounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2::ZERO);
    _touchLength = 0.0f;
    addChild(_container);
    _minScale = _maxScale = 1.0f;
    return true;
}

void ScrollView::setTouchEnabled(bool enabled)
{
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_mouseListener) {
        _eventDispatcher->removeEventListener(_mouseListener);
        _mouseListener->release();
        _mouseListener = nullptr;
    }
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);

        _mouseListener = EventListenerMouse::create();
        _mouseListener->onMouseScroll
            = [this](EventMouse* event) { onMouseScroll(event->getScrollY(), event->getLocation(), event); };
        _mouseListener->retain();
        _mouseListener->setEnabled(true);
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, this);
    } else {
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

// ---- settings ----

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    Layer::setContentSize(size);
}

void ScrollView::setContainer(Node* container)
{
    if (!container) {
        return;
    }
    removeAllChildrenWithCleanup(true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    addChild(_container);
    setViewSize(_viewSize);
}

void ScrollView::setInsets(float left, float right, float top, float bottom)
{
    _leftInset = left;
    _rightInset = right;
    _topInset = top;
    _bottomInset = bottom;
}

void ScrollView::setVisibleRect(const Rect& rect)
{
    _leftInset = std::max(rect.origin.x, 0.0f);
    _rightInset = _viewSize.width - std::min(rect.origin.x + rect.size.width, _viewSize.width);
    _bottomInset = std::max(rect.origin.y, 0.0f);
    _topInset = _viewSize.height - std::min(rect.origin.y + rect.size.height, _viewSize.height);
}

void ScrollView::setVisibleWorldRect(const Rect& rect)
{
    const Vec2 corners[4] = {
        convertToNodeSpace(Vec2(rect.getMinX(), rect.getMinY())),
        convertToNodeSpace(Vec2(rect.getMaxX(), rect.getMinY())),
        convertToNodeSpace(Vec2(rect.getMinX(), rect.getMaxY())),
        convertToNodeSpace(Vec2(rect.getMaxX(), rect.getMaxY())),
    };
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    setVisibleRect(Rect(minX, minY, maxX - minX, maxY - minY));
}

Size ScrollView::getInsetViewSize() const
{
    return Size(_viewSize.width - _leftInset - _rightInset, _viewSize.height - _topInset - _bottomInset);
}

bool ScrollView::isContentFitting() const
{
    const Size inset = getInsetViewSize();
    const Size& content = _container->getContentSize();
    return inset.width >= content.width * _container->getScaleX()
        && inset.height >= content.height * _container->getScaleY();
}

// ---- offsets ----

Vec2 ScrollView::offsetForFraction(const Vec2& fraction, bool aligned) const
{
    const bool ignoresAnchor = _container->isIgnoreAnchorPointForPosition();
    const Vec2 anchor = ignoresAnchor ? Vec2::ZERO : _container->getAnchorPoint();
    const Size& content = _container->getContentSize();
    const Size inset = getInsetViewSize();

    const float width = content.width * _container->getScaleX();
    float startX = anchor.x * width + _leftInset;
    float endX = startX + inset.width - width;
    const float height = content.height * _container->getScaleY();
    float startY = anchor.y * height + _bottomInset;
    float endY = startY + inset.height - height;

    if (aligned) {
        if (_direction == Direction::VERTICAL || inset.width >= width) {
            switch (_horizontalAlignment) {
            case 0:
                endX = startX;
                break;
            case 1:
                startX = endX = (startX + endX) / 2;
                break;
            case 2:
                startX = endX;
                break;
            default:
                break;
            }
        }
        if (_direction == Direction::HORIZONTAL || inset.height >= height) {
            switch (_verticalAlignment) {
            case 0:
                startY = endY;
                break;
            case 1:
                startY = endY = (startY + endY) / 2;
                break;
            case 2:
                endY = startY;
                break;
            default:
                break;
            }
        }
    }
    return Vec2((1 - fraction.x) * startX + fraction.x * endX, (1 - fraction.y) * startY + fraction.y * endY);
}

Vec2 ScrollView::getOffsetForLeftEdge() const
{
    return Vec2(offsetForFraction(Vec2(0, 0), false).x, _container->getPositionY());
}

Vec2 ScrollView::getOffsetForRightEdge() const
{
    return Vec2(offsetForFraction(Vec2(1, 1), false).x, _container->getPositionY());
}

Vec2 ScrollView::getOffsetForTopEdge() const
{
    return Vec2(_container->getPositionX(), offsetForFraction(Vec2(1, 1), false).y);
}

Vec2 ScrollView::getContentOffset() const
{
    return _container->getPosition();
}

void ScrollView::setContentOffset(const Vec2& offsetIn, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offsetIn, _animationDuration);
        return;
    }
    Vec2 offset = offsetIn;
    if (!_bounceable) {
        const Vec2 minOffset = minContainerOffset();
        const Vec2 maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    _container->setPosition(offset);
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffsetInDuration(
    const Vec2& offset, float duration, bool eased, const std::function<void()>& completion)
{
    ActionInterval* move = MoveTo::create(duration, offset);
    if (eased) {
        move = EaseInOut::create(move, _easeRate);
    }
    auto* stopped = CallFunc::create([this] { stoppedAnimatedScroll(); });
    auto* done = CallFunc::create([completion] {
        if (completion) {
            completion();
        }
    });
    _container->runAction(Sequence::create(move, stopped, done, nullptr));
    schedule([this](float dt) { performedAnimatedScroll(dt); }, 0.0f, kAnimatedScrollKey);
}

void ScrollView::performedAnimatedScroll(float)
{
    if (_dragging) {
        unschedule(kAnimatedScrollKey);
        return;
    }
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::stoppedAnimatedScroll()
{
    unschedule(kAnimatedScrollKey);
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::relocateContainer(bool animated)
{
    const Vec2 oldPoint = _container->getPosition();
    const Vec2 minOffset = minContainerOffset();
    const Vec2 maxOffset = maxContainerOffset();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL) {
        newX = std::max(std::min(newX, maxOffset.x), minOffset.x);
    }
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL) {
        newY = std::max(std::min(newY, maxOffset.y), minOffset.y);
    }
    if (newY != oldPoint.y || newX != oldPoint.x) {
        setContentOffset(Vec2(newX, newY), animated);
    }
}

void ScrollView::stopAllScrolling()
{
    unscheduleAllCallbacks();
    _container->stopAllActions();
}

void ScrollView::deaccelerateScrolling(float)
{
    if (_dragging) {
        unschedule(kDecelerateKey);
        return;
    }
    _container->setPosition(_container->getPosition() + _scrollDistance);

    const bool bouncing = _bounceable || _decelerationBounceable;
    const Vec2 maxInset = bouncing ? _maxInset : maxContainerOffset();
    const Vec2 minInset = bouncing ? _minInset : minContainerOffset();

    _scrollDistance = _scrollDistance * kDecelerationFactor;
    setContentOffset(_container->getPosition());

    const Vec2 now = _container->getPosition();
    const bool slow
        = std::fabs(_scrollDistance.x) <= kStopDistance && std::fabs(_scrollDistance.y) <= kStopDistance;
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    const bool atY = vertical && (now.y >= maxInset.y || now.y <= minInset.y);
    const bool atX = horizontal && (now.x >= maxInset.x || now.x <= minInset.x);
    if (slow || atY || atX) {
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

void ScrollView::updateInset()
{
    if (!_container) {
        return;
    }
    _maxInset = maxContainerOffset();
    _maxInset.set(_maxInset.x + _viewSize.width * kInsetRatio, _maxInset.y + _viewSize.height * kInsetRatio);
    _minInset = minContainerOffset();
    _minInset.set(_minInset.x - _viewSize.width * kInsetRatio, _minInset.y - _viewSize.height * kInsetRatio);
}

// ---- zoom ----

float ScrollView::getZoomScale() const
{
    return _container->getScale();
}

void ScrollView::setZoomScale(float scale)
{
    if (_container->getScale() == scale) {
        return;
    }
    Vec2 center;
    if (_touchLength == 0.0f) {
        center = convertToWorldSpace(Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f));
    } else {
        center = _touchPoint;
    }
    const Vec2 oldCenter = _container->convertToNodeSpace(center);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Vec2 newCenter = _container->convertToWorldSpace(oldCenter);
    const Vec2 offset = center - newCenter;
    if (_delegate) {
        _delegate->scrollViewDidZoom(this);
    }
    setContentOffset(_container->getPosition() + offset);
}

void ScrollView::setZoomScale(float scale, bool animated)
{
    if (animated) {
        runAction(ActionTween::create(_animationDuration, "zoomScale", getZoomScale(), scale));
    } else {
        setZoomScale(scale);
    }
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

// ---- content size and children ----

void ScrollView::setContentSize(const Size& size)
{
    if (_container) {
        _container->setContentSize(size);
        updateInset();
    }
}

const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : Layer::getContentSize();
}

void ScrollView::addChild(Node* child, float localZOrder, int tag)
{
    if (!child) {
        return;
    }
    if (_container != child) {
        _container->addChild(child, localZOrder, tag);
    } else {
        Layer::addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, float localZOrder, const std::string& name)
{
    if (!child) {
        return;
    }
    if (_container != child) {
        _container->addChild(child, localZOrder, name);
    } else {
        Layer::addChild(child, localZOrder, name);
    }
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (!_container) {
        return;
    }
    if (child == _container) {
        Layer::removeChild(child, cleanup);
    } else {
        _container->removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_container) {
        _container->removeAllChildrenWithCleanup(cleanup);
    }
    Layer::removeAllChildrenWithCleanup(cleanup);
}

// ---- touches ----

bool ScrollView::hasVisibleParents() const
{
    return hasVisibleAncestors();
}

Rect ScrollView::getViewRect()
{
    Vec2 screenPos = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (Node* parent = _parent; parent; parent = parent->getParent()) {
        scaleX *= parent->getScaleX();
        scaleY *= parent->getScaleY();
    }
    if (scaleX < 0.0f) {
        screenPos.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(screenPos.x, screenPos.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || !hasVisibleParents()) {
        return false;
    }
    if (_touches.size() > 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) {
        _touches.push_back(touch);
    }
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) * 0.5f;
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        _dragging = false;
    }
    return true;
}

float ScrollView::pointsToInches(float points) const
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float factor = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    const float dpi = _dotsPerInch > 0 ? _dotsPerInch : static_cast<float>(GLViewImpl::getDPI());
    return points * factor / dpi;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible() || !_scrollEnabled) {
        return;
    }
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) {
        return;
    }
    if (!_scrollWhenContentFits && isContentFitting()) {
        _touchMoved = true;
        return;
    }
    if (_touches.size() == 1 && _dragging) {
        const Vec2 newPoint = convertTouchToNodeSpace(_touches[0]);
        Vec2 step = newPoint - _touchPoint;
        const Vec2 position = _container->getPosition();
        const Vec2 minOffset = minContainerOffset();
        const Vec2 maxOffset = maxContainerOffset();
        const bool outsideX = outside(position.x, minOffset.x, maxOffset.x);
        const bool outsideY = outside(position.y, minOffset.y, maxOffset.y);
        float distance = 0.0f;
        if (_direction == Direction::VERTICAL) {
            distance = step.y;
            if (outsideY) {
                step.y *= kBounceDamping;
            }
        } else if (_direction == Direction::HORIZONTAL) {
            distance = step.x;
            if (outsideX) {
                step.x *= kBounceDamping;
            }
        } else {
            distance = std::sqrt(step.x * step.x + step.y * step.y);
            if (outsideX) {
                step.x *= kBounceDamping;
            }
            if (outsideY) {
                step.y *= kBounceDamping;
            }
        }
        if (!_touchMoved && std::fabs(pointsToInches(distance)) < kMoveInch) {
            return;
        }
        // The step that crosses the threshold is not applied, so the content does not jump.
        if (!_touchMoved) {
            step = Vec2::ZERO;
        }
        _touchPoint = newPoint;
        _touchMoved = true;
        if (_direction == Direction::VERTICAL) {
            step.x = 0;
        } else if (_direction == Direction::HORIZONTAL) {
            step.y = 0;
        }
        _scrollDistance = step;
        setContentOffset(position + step);
    } else if (_touches.size() == 2 && !_dragging) {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        if (_touchLength > 0.0f) {
            setZoomScale(getZoomScale() * length / _touchLength);
        }
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible()) {
        return;
    }
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it == _touches.end()) {
        return;
    }
    if (_touches.size() == 1) {
        if (_touchMoved) {
            schedule([this](float dt) { deaccelerateScrolling(dt); }, 0.0f, kDecelerateKey);
        } else if (!isContentFitting()) {
            relocateContainer(true);
        }
    }
    _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible()) {
        return;
    }
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it == _touches.end()) {
        return;
    }
    _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onMouseScroll(float scrollY, const Vec2& location, Event* event)
{
    if (!isVisible() || !_scrollEnabled || !getViewRect().containsPoint(location)) {
        return;
    }
    const float amount = scrollY * kWheelStep;
    Vec2 offset = _container->getPosition();
    const Vec2 minOffset = minContainerOffset();
    const Vec2 maxOffset = maxContainerOffset();
    if (_direction == Direction::HORIZONTAL) {
        offset.x = clampBetween(offset.x + amount, minOffset.x, maxOffset.x);
    } else {
        offset.y = clampBetween(offset.y - amount, minOffset.y, maxOffset.y);
    }
    setContentOffset(offset, false);
    if (event) {
        event->stopPropagation();
    }
}

// ---- drawing ----

void ScrollView::onBeforeDraw()
{
    if (!_clippingToBounds) {
        return;
    }
    _scissorRestored = false;
    const Rect frame = getViewRect();
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (!glView) {
        return;
    }
    if (glView->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(_parentScissorRect)) {
            const float x = std::max(frame.getMinX(), _parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), _parentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        } else {
            glView->setScissorInPoints(0, 0, 0, 0);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw()
{
    if (!_clippingToBounds) {
        return;
    }
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (_scissorRestored && glView) {
        glView->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
            _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible()) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    renderer->addCommand(&_beforeDrawCommand);

    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    afterDraw(renderer);
}

void ScrollView::afterDraw(Renderer* renderer)
{
    // Queued after the children's commands, so that the clipping is given back once they
    // have drawn.
    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    renderer->addCommand(&_afterDrawCommand);
}

} // namespace kiln::extension
