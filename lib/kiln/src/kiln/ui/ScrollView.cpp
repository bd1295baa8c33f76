#include "kiln/ui/ScrollView.h"

#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/ui/ScrollViewBar.h"

#include <cmath>

namespace kiln::ui {

namespace {

bool fuzzyZero(const Vec2& v)
{
    return std::fabs(v.x) < 0.0001f && std::fabs(v.y) < 0.0001f;
}

float secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<float>(to - from).count();
}

} // namespace

ScrollView* ScrollView::create()
{
    return createAutoreleased(new ScrollView(), [](ScrollView* view) { return view->init(); });
}

ScrollView::ScrollView()
{
    _propagateTouchEvents = false;
}

bool ScrollView::init()
{
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    if (_scrollBarEnabled) {
        initScrollBar();
    }
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B::WHITE);
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

// ---- children ----

void ScrollView::addChild(Node* child)
{
    _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, float localZOrder)
{
    _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, float localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, float localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    _innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

int ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}

void ScrollView::setLayoutType(Type type)
{
    _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer->getLayoutType();
}

// ---- container and boundaries ----

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    const Size& size = getContentSize();
    _topBoundary = size.height;
    _rightBoundary = size.width;
    const Size inner = _innerContainer->getContentSize();
    _innerContainer->setContentSize(
        Size(std::max(size.width, inner.width), std::max(size.height, inner.height)));
    _innerContainer->setPosition(0, size.height - _innerContainer->getContentSize().height);
    _outOfBoundaryAmountDirty = true;
    updateScrollBars(getHowMuchOutOfBoundary());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size& view = getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    _innerContainer->setContentSize(fitted);
    Vec2 position = _innerContainer->getPosition();
    const Vec2 anchor = _innerContainer->getAnchorPoint();
    if (_innerContainer->getLeftBoundary() != 0.0f) {
        position.x = anchor.x * fitted.width;
    }
    if (_innerContainer->getTopBoundary() != view.height) {
        position.y = view.height - (1.0f - anchor.y) * fitted.height;
    }
    setInnerContainerPosition(position);
    updateScrollBars(Vec2::ZERO);
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (position.equals(_innerContainer->getPosition())) {
        return;
    }
    _innerContainer->setPosition(position);
    _outOfBoundaryAmountDirty = true;
    retain();
    if (_eventCallback) {
        _eventCallback(this, EventType::CONTAINER_MOVED);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(EventType::CONTAINER_MOVED));
    }
    release();
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition)
{
    if (fuzzyZero(addition) && !_outOfBoundaryAmountDirty) {
        return _outOfBoundaryAmount;
    }
    Vec2 result;
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float top = _innerContainer->getTopBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    if (left + addition.x > _leftBoundary) {
        result.x = _leftBoundary - (left + addition.x);
    } else if (right + addition.x < _rightBoundary) {
        result.x = _rightBoundary - (right + addition.x);
    }
    if (top + addition.y < _topBoundary) {
        result.y = _topBoundary - (top + addition.y);
    } else if (bottom + addition.y > _bottomBoundary) {
        result.y = _bottomBoundary - (bottom + addition.y);
    }
    if (fuzzyZero(addition)) {
        _outOfBoundaryAmount = result;
        _outOfBoundaryAmountDirty = false;
    }
    return result;
}

bool ScrollView::isOutOfBoundary() const
{
    return !fuzzyZero(const_cast<ScrollView*>(this)->getHowMuchOutOfBoundary());
}

void ScrollView::moveInnerContainer(const Vec2& delta, bool)
{
    Vec2 step = delta;
    if (_direction == Direction::VERTICAL) {
        step.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        step.y = 0;
    }
    setInnerContainerPosition(_innerContainer->getPosition() + step);
    updateScrollBars(getHowMuchOutOfBoundary());
}

bool ScrollView::scrollChildren(const Vec2& delta)
{
    Vec2 step = delta;
    if (_direction == Direction::VERTICAL) {
        step.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        step.y = 0;
    }
    // The direction asked for decides which edge is checked, so a drag pushing against an
    // edge reports it every step even though the cut step is zero.
    const Vec2 asked = step;
    step += getHowMuchOutOfBoundary(step);

    bool toBottom = false;
    bool toTop = false;
    bool toLeft = false;
    bool toRight = false;
    if (asked.y > 0) {
        toBottom = _innerContainer->getBottomBoundary() + step.y >= _bottomBoundary;
    } else if (asked.y < 0) {
        toTop = _innerContainer->getTopBoundary() + step.y <= _topBoundary;
    }
    if (asked.x < 0) {
        toRight = _innerContainer->getRightBoundary() + step.x <= _rightBoundary;
    } else if (asked.x > 0) {
        toLeft = _innerContainer->getLeftBoundary() + step.x >= _leftBoundary;
    }
    moveInnerContainer(step, false);

    if (!fuzzyZero(step)) {
        dispatchEvent(4, EventType::SCROLLING);
    }
    if (toBottom) {
        dispatchEvent(1, EventType::SCROLL_TO_BOTTOM);
    }
    if (toTop) {
        dispatchEvent(0, EventType::SCROLL_TO_TOP);
    }
    if (toLeft) {
        dispatchEvent(2, EventType::SCROLL_TO_LEFT);
    }
    if (toRight) {
        dispatchEvent(3, EventType::SCROLL_TO_RIGHT);
    }
    return !(toBottom || toTop) || !(toLeft || toRight);
}

// ---- events ----

void ScrollView::addEventListenerScrollView(Ref* target, SEL_ScrollViewEvent selector)
{
    _scrollViewEventListener = target;
    _scrollViewEventSelector = selector;
}

void ScrollView::dispatchEvent(int oldCode, EventType type)
{
    retain();
    if (_scrollViewEventListener && _scrollViewEventSelector) {
        (_scrollViewEventListener->*_scrollViewEventSelector)(
            this, static_cast<ScrollviewEventType>(oldCode));
    }
    if (_eventCallback) {
        _eventCallback(this, type);
    }
    if (_ccEventCallback) {
        _ccEventCallback(this, static_cast<int>(type));
    }
    release();
}

// ---- touches ----

float ScrollView::inchesBetween(const Vec2& a, const Vec2& b) const
{
    Vec2 d = b - a;
    if (_direction == Direction::VERTICAL) {
        d.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        d.y = 0;
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float scaleY = view ? view->getScaleY() : 1.0f;
    const float dpi = _dotsPerInch > 0 ? _dotsPerInch : static_cast<float>(GLViewImpl::getDPI());
    if (dpi <= 0) {
        return 0.0f;
    }
    return Vec2(d.x * scaleX / dpi, d.y * scaleY / dpi).length();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (!_isInterceptingChildTouch && _hitted) {
        handlePressLogic(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptingChildTouch) {
        handleMoveLogic(touch);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptingChildTouch) {
        handleReleaseLogic(touch);
    }
    _isInterceptingChildTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptingChildTouch) {
        handleReleaseLogic(touch);
    }
    _isInterceptingChildTouch = false;
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE) {
        return;
    }
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        _isInterceptingChildTouch = true;
        _touchBeganPosition = location;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        _touchMovePosition = location;
        if (inchesBetween(sender->getTouchBeganPosition(), location) > _childFocusCancelOffsetInInch) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = location;
        handleReleaseLogic(touch);
        if (sender->isSwallowTouches()) {
            _isInterceptingChildTouch = false;
        }
        break;
    }
}

void ScrollView::handlePressLogic(Touch*)
{
    _bePressed = true;
    _autoScrolling = false;
    _touchMovePreviousTimestamp = Director::now();
    _touchMoveDisplacements.clear();
    _touchMoveTimeDeltas.clear();
    forEachScrollBar([&](ScrollViewBar* bar) { bar->onTouchBegan(); });
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    Vec3 current;
    Vec3 previous;
    if (!hitTest(touch->getLocation(), _hittedByCamera, &current)
        || !hitTest(touch->getPreviousLocation(), _hittedByCamera, &previous)) {
        return;
    }
    const Vec2 step(current.x - previous.x, current.y - previous.y);
    scrollChildren(step);
    gatherTouchMove(step);
}

void ScrollView::gatherTouchMove(const Vec2& delta)
{
    while (_touchMoveDisplacements.size() >= 5) {
        _touchMoveDisplacements.pop_front();
        _touchMoveTimeDeltas.pop_front();
    }
    const auto now = Director::now();
    _touchMoveDisplacements.push_back(delta);
    _touchMoveTimeDeltas.push_back(secondsBetween(_touchMovePreviousTimestamp, now));
    _touchMovePreviousTimestamp = now;
}

Vec2 ScrollView::calculateTouchMoveVelocity() const
{
    float total = 0.0f;
    for (float t : _touchMoveTimeDeltas) {
        total += t;
    }
    if (total <= 0.0f || total >= _touchTotalTimeThreshold) {
        return Vec2::ZERO;
    }
    Vec2 distance;
    for (const Vec2& d : _touchMoveDisplacements) {
        distance += d;
    }
    return Vec2(distance.x / total, distance.y / total);
}

void ScrollView::handleReleaseLogic(Touch* touch)
{
    Vec3 current;
    Vec3 previous;
    if (hitTest(touch->getLocation(), _hittedByCamera, &current)
        && hitTest(touch->getPreviousLocation(), _hittedByCamera, &previous)) {
        gatherTouchMove(Vec2(current.x - previous.x, current.y - previous.y));
    }
    _bePressed = false;
    if (_inertiaScrollEnabled) {
        const Vec2 velocity = calculateTouchMoveVelocity();
        if (!fuzzyZero(velocity)) {
            startAttenuatingAutoScroll(velocity * 0.7f, velocity);
        }
    }
    forEachScrollBar([&](ScrollViewBar* bar) { bar->onTouchEnded(); });
}

// ---- auto-scroll ----

void ScrollView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity)
{
    const float time = std::pow(initialVelocity.length() / 5.0f, 0.25f);
    startAutoScroll(deltaMove, time, true);
}

void ScrollView::startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated)
{
    Vec2 delta = deltaMove;
    if (_direction == Direction::VERTICAL) {
        delta.x = 0;
    } else if (_direction == Direction::HORIZONTAL) {
        delta.y = 0;
    }
    _autoScrolling = true;
    _autoScrollTargetDelta = delta;
    _autoScrollAttenuate = attenuated;
    _autoScrollStartPosition = _innerContainer->getPosition();
    _autoScrollTotalTime = timeInSec;
    _autoScrollAccumulatedTime = 0;
    _autoScrollBraking = false;
    _autoScrollBrakingStartPosition = Vec2::ZERO;
    const Vec2 current = getHowMuchOutOfBoundary();
    if (!fuzzyZero(current)) {
        _autoScrollCurrentlyOutOfBoundary = true;
        const Vec2 destination = getHowMuchOutOfBoundary(delta);
        if (current.x * destination.x > 0 || current.y * destination.y > 0) {
            _autoScrollBraking = true;
        }
    }
}

void ScrollView::startAutoScrollToDestination(const Vec2& destination, float timeInSec, bool attenuated)
{
    startAutoScroll(destination - _innerContainer->getPosition(), timeInSec, attenuated);
}

void ScrollView::stopAutoScroll()
{
    _autoScrolling = false;
    _autoScrollAttenuate = true;
    _autoScrollTotalTime = 0;
    _autoScrollAccumulatedTime = 0;
}

void ScrollView::update(float delta)
{
    if (_autoScrolling) {
        processAutoScrolling(delta);
    }
}

void ScrollView::processAutoScrolling(float delta)
{
    float brakingFactor = 1.0f;
    bool braking = _autoScrollBraking;
    if (!braking) {
        const bool outNow = isOutOfBoundary();
        if (outNow && !_autoScrollCurrentlyOutOfBoundary) {
            _autoScrollCurrentlyOutOfBoundary = true;
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = _innerContainer->getPosition();
            braking = true;
        } else if (!outNow) {
            _autoScrollCurrentlyOutOfBoundary = false;
        }
    }
    if (braking) {
        brakingFactor = 0.05f;
    }
    _autoScrollAccumulatedTime += delta / brakingFactor;
    float progress
        = _autoScrollTotalTime > 0 ? std::min(1.0f, _autoScrollAccumulatedTime / _autoScrollTotalTime) : 1.0f;
    if (_autoScrollAttenuate) {
        progress = std::pow(progress - 1.0f, 5.0f) + 1.0f;
    }
    Vec2 newPosition = _autoScrollStartPosition + _autoScrollTargetDelta * progress;
    bool reachedEnd = std::fabs(progress - 1.0f) <= getAutoScrollStopEpsilon();
    if (reachedEnd) {
        newPosition = _autoScrollStartPosition + _autoScrollTargetDelta;
    }
    Vec2 move = newPosition - _innerContainer->getPosition();
    const Vec2 out = getHowMuchOutOfBoundary(move);
    if (!fuzzyZero(out)) {
        move += out;
        reachedEnd = true;
    }
    if (reachedEnd) {
        _autoScrolling = false;
        dispatchEvent(9, EventType::AUTOSCROLL_ENDED);
    }
    moveInnerContainer(move, reachedEnd);
}

// ---- destinations ----

void ScrollView::jumpToDestination(const Vec2& destination)
{
    _autoScrolling = false;
    moveInnerContainer(destination - _innerContainer->getPosition(), true);
}

Vec2 ScrollView::percentDestination(const Vec2& percent) const
{
    const float minY = getContentSize().height - _innerContainer->getContentSize().height;
    const float width = _innerContainer->getContentSize().width - getContentSize().width;
    return Vec2(-(percent.x * width / 100.0f), minY + percent.y * -minY / 100.0f);
}

void ScrollView::scrollToBottom(float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(_innerContainer->getPositionX(), 0), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(_innerContainer->getPositionX(),
                                     getContentSize().height - _innerContainer->getContentSize().height),
        time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(0, _innerContainer->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated)
{
    startAutoScrollToDestination(Vec2(getContentSize().width - _innerContainer->getContentSize().width,
                                     _innerContainer->getPositionY()),
        time, attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(
            Vec2(0, getContentSize().height - _innerContainer->getContentSize().height), time, attenuated);
    }
}

void ScrollView::scrollToTopRight(float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(Vec2(getContentSize().width - _innerContainer->getContentSize().width,
                                         getContentSize().height - _innerContainer->getContentSize().height),
            time, attenuated);
    }
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(Vec2::ZERO, time, attenuated);
    }
}

void ScrollView::scrollToBottomRight(float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(
            Vec2(getContentSize().width - _innerContainer->getContentSize().width, 0), time, attenuated);
    }
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    startAutoScrollToDestination(
        Vec2(_innerContainer->getPositionX(), percentDestination(Vec2(0, percent)).y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    startAutoScrollToDestination(
        Vec2(percentDestination(Vec2(percent, 0)).x, _innerContainer->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated)
{
    if (_direction == Direction::BOTH) {
        startAutoScrollToDestination(percentDestination(percent), time, attenuated);
    }
}

void ScrollView::jumpToBottom()
{
    jumpToDestination(Vec2(_innerContainer->getPositionX(), 0));
}

void ScrollView::jumpToTop()
{
    jumpToDestination(Vec2(
        _innerContainer->getPositionX(), getContentSize().height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToLeft()
{
    jumpToDestination(Vec2(0, _innerContainer->getPositionY()));
}

void ScrollView::jumpToRight()
{
    jumpToDestination(Vec2(
        getContentSize().width - _innerContainer->getContentSize().width, _innerContainer->getPositionY()));
}

void ScrollView::jumpToTopLeft()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(0, getContentSize().height - _innerContainer->getContentSize().height));
    }
}

void ScrollView::jumpToTopRight()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(getContentSize().width - _innerContainer->getContentSize().width,
            getContentSize().height - _innerContainer->getContentSize().height));
    }
}

void ScrollView::jumpToBottomLeft()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2::ZERO);
    }
}

void ScrollView::jumpToBottomRight()
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(Vec2(getContentSize().width - _innerContainer->getContentSize().width, 0));
    }
}

void ScrollView::jumpToPercentVertical(float percent)
{
    jumpToDestination(Vec2(_innerContainer->getPositionX(), percentDestination(Vec2(0, percent)).y));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    jumpToDestination(Vec2(percentDestination(Vec2(percent, 0)).x, _innerContainer->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    if (_direction == Direction::BOTH) {
        jumpToDestination(percentDestination(percent));
    }
}

// ---- scroll bars ----

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
    if (_scrollBarEnabled) {
        removeScrollBar();
        initScrollBar();
    }
}

void ScrollView::initScrollBar()
{
    if (_direction != Direction::HORIZONTAL && !_verticalScrollBar) {
        _verticalScrollBar = ScrollViewBar::create(this, ScrollViewBar::Direction::VERTICAL);
        if (_verticalScrollBar) {
            addProtectedChild(_verticalScrollBar, 2);
        }
    }
    if (_direction != Direction::VERTICAL && !_horizontalScrollBar) {
        _horizontalScrollBar = ScrollViewBar::create(this, ScrollViewBar::Direction::HORIZONTAL);
        if (_horizontalScrollBar) {
            addProtectedChild(_horizontalScrollBar, 2);
        }
    }
}

void ScrollView::removeScrollBar()
{
    if (_verticalScrollBar) {
        removeProtectedChild(_verticalScrollBar);
        _verticalScrollBar = nullptr;
    }
    if (_horizontalScrollBar) {
        removeProtectedChild(_horizontalScrollBar);
        _horizontalScrollBar = nullptr;
    }
}

void ScrollView::setScrollBarEnabled(bool enabled)
{
    if (_scrollBarEnabled == enabled) {
        return;
    }
    _scrollBarEnabled = enabled;
    if (enabled) {
        initScrollBar();
    } else {
        removeScrollBar();
    }
}

void ScrollView::forEachScrollBar(const std::function<void(ScrollViewBar*)>& action) const
{
    for (ScrollViewBar* bar : { _verticalScrollBar, _horizontalScrollBar }) {
        if (bar) {
            action(bar);
        }
    }
}

ScrollViewBar* ScrollView::anyScrollBar() const
{
    return _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& positionFromCorner)
{
    setScrollBarPositionFromCornerForVertical(positionFromCorner);
    setScrollBarPositionFromCornerForHorizontal(positionFromCorner);
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner)
{
    if (_verticalScrollBar) {
        _verticalScrollBar->setPositionFromCorner(positionFromCorner);
    }
}

Vec2 ScrollView::getScrollBarPositionFromCornerForVertical() const
{
    return _verticalScrollBar ? _verticalScrollBar->getPositionFromCorner() : Vec2::ZERO;
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner)
{
    if (_horizontalScrollBar) {
        _horizontalScrollBar->setPositionFromCorner(positionFromCorner);
    }
}

Vec2 ScrollView::getScrollBarPositionFromCornerForHorizontal() const
{
    return _horizontalScrollBar ? _horizontalScrollBar->getPositionFromCorner() : Vec2::ZERO;
}

void ScrollView::setScrollBarWidth(float width)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->setWidth(width); });
}

float ScrollView::getScrollBarWidth() const
{
    ScrollViewBar* bar = anyScrollBar();
    return bar ? bar->getWidth() : 0.0f;
}

void ScrollView::setScrollBarColor(const Color3B& color)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->setColor(color); });
}

Color3B ScrollView::getScrollBarColor() const
{
    ScrollViewBar* bar = anyScrollBar();
    return bar ? bar->getColor() : Color3B::WHITE;
}

void ScrollView::setScrollBarOpacity(uint8_t opacity)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->setOpacity(opacity); });
}

uint8_t ScrollView::getScrollBarOpacity() const
{
    ScrollViewBar* bar = anyScrollBar();
    return bar ? bar->getOpacity() : 255;
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->setAutoHideEnabled(enabled); });
}

bool ScrollView::isScrollBarAutoHideEnabled() const
{
    ScrollViewBar* bar = anyScrollBar();
    return bar && bar->isAutoHideEnabled();
}

void ScrollView::setScrollBarAutoHideTime(float seconds)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->setAutoHideTime(seconds); });
}

float ScrollView::getScrollBarAutoHideTime() const
{
    ScrollViewBar* bar = anyScrollBar();
    return bar ? bar->getAutoHideTime() : 0.0f;
}

void ScrollView::updateScrollBars(const Vec2& outOfBoundary)
{
    forEachScrollBar([&](ScrollViewBar* bar) { bar->onScrolled(outOfBoundary); });
}

// ---- focus ----

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // The inner container asks here when the search leaves it; handing it back would loop
    // forever, so the search leaves the view instead.
    if (current == _innerContainer) {
        return Widget::findNextFocusedWidget(direction, this);
    }
    const Type type = getLayoutType();
    if (type == Type::VERTICAL || type == Type::HORIZONTAL) {
        return _innerContainer->findNextFocusedWidget(direction, current);
    }
    return Widget::findNextFocusedWidget(direction, current);
}

// ---- cloning ----

void ScrollView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model) {
        return;
    }
    Layout::copySpecialProperties(widget);
    setInnerContainerSize(model->getInnerContainerSize());
    setInnerContainerPosition(model->getInnerContainerPosition());
    setDirection(model->_direction);
    _topBoundary = model->_topBoundary;
    _bottomBoundary = model->_bottomBoundary;
    _leftBoundary = model->_leftBoundary;
    _rightBoundary = model->_rightBoundary;
    _childFocusCancelOffsetInInch = model->_childFocusCancelOffsetInInch;
    _dotsPerInch = model->_dotsPerInch;
    _touchTotalTimeThreshold = model->_touchTotalTimeThreshold;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _bounceEnabled = model->_bounceEnabled;
    setScrollBarEnabled(model->_scrollBarEnabled);
    if (_scrollBarEnabled && model->anyScrollBar()) {
        setScrollBarPositionFromCornerForVertical(model->getScrollBarPositionFromCornerForVertical());
        setScrollBarPositionFromCornerForHorizontal(model->getScrollBarPositionFromCornerForHorizontal());
        setScrollBarWidth(model->getScrollBarWidth());
        setScrollBarColor(model->getScrollBarColor());
        setScrollBarOpacity(model->getScrollBarOpacity());
        setScrollBarAutoHideEnabled(model->isScrollBarAutoHideEnabled());
        setScrollBarAutoHideTime(model->getScrollBarAutoHideTime());
    }
    _scrollViewEventListener = model->_scrollViewEventListener;
    _scrollViewEventSelector = model->_scrollViewEventSelector;
    _eventCallback = model->_eventCallback;
    _ccEventCallback = model->_ccEventCallback;
}

} // namespace kiln::ui
