#include "kiln/extensions/KLLayerPanZoom.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventMouse.h"
#include "kiln/base/Touch.h"

#include <algorithm>

namespace kiln::extension {

namespace {

float secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<float>(to - from).count();
}

} // namespace

KLLayerPanZoom* KLLayerPanZoom::create()
{
    auto* layer = new KLLayerPanZoom();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

KLLayerPanZoom::KLLayerPanZoom()
    : _lastTapTime(Director::now())
    , _lastMoveTime(Director::now())
{
    _touchListener = EventListenerTouchAllAtOnce::create();
    _touchListener->retain();
    _touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    _touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    _touchListener->onTouchesCancelled
        = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    _touchListener->setEnabled(false);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);

    _mouseListener = EventListenerMouse::create();
    _mouseListener->retain();
    _mouseListener->onMouseScroll
        = [this](EventMouse* event) { onMouseScroll(event->getScrollY(), event->getLocation()); };
    _mouseListener->setEnabled(true);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_mouseListener, this);
}

KLLayerPanZoom::~KLLayerPanZoom()
{
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener->release();
    _eventDispatcher->removeEventListener(_mouseListener);
    _mouseListener->release();
}

bool KLLayerPanZoom::init()
{
    if (!Layer::init())
        return false;
    _panDistance = Vec2::ZERO;
    _inertiaDuration = 0.5f;
    _lastTapTouchId = -1;
    _doubleTapInterval = 0.3;
    _tapDetectionEnabled = true;
    _minScale = 0.5f;
    _maxScale = 2.0f;
    _panZoomEnabled = true;
    _singleTouchPanLocked = false;
    _inertiaFactor = 1.0f;
    _zoomAboutScreenCentre = true;
    _boundsFrameIsVisibleArea = true;
    _centreWhenSmaller = false;
    _panBoundsRect = Rect::ZERO;
    setAnchorPoint(Vec2::ZERO);
    _touchListener->setEnabled(true);
    return true;
}

// ---- scale ----

void KLLayerPanZoom::setScale(float scale)
{
    Layer::setScale(std::clamp(scale, _minScale, std::max(_minScale, _maxScale)));
}

void KLLayerPanZoom::setScaleX(float scaleX)
{
    if (!_zoomAboutScreenCentre) {
        Layer::setScaleX(std::clamp(scaleX, std::min(_minScale, _maxScale), std::max(_minScale, _maxScale)));
        return;
    }
    scaleAboutVisibleCentre(std::min(std::max(scaleX, _minScale), _maxScale), getScaleY());
}

void KLLayerPanZoom::setScaleY(float scaleY)
{
    if (!_zoomAboutScreenCentre) {
        Layer::setScaleY(std::clamp(scaleY, std::min(_minScale, _maxScale), std::max(_minScale, _maxScale)));
        return;
    }
    scaleAboutVisibleCentre(getScaleX(), std::min(std::max(scaleY, _minScale), _maxScale));
}

void KLLayerPanZoom::scaleAboutVisibleCentre(float scaleX, float scaleY)
{
    Director* director = Director::getInstance();
    const Vec2 centre = director->getVisibleOrigin() + Vec2(director->getVisibleSize()) * 0.5f;
    const Vec2 before = convertToNodeSpace(centre);
    Layer::setScaleX(scaleX);
    Layer::setScaleY(scaleY);
    const Vec2 after = convertToNodeSpace(centre);
    moveBy(Vec2((after.x - before.x) * scaleX, (after.y - before.y) * scaleY));
}

void KLLayerPanZoom::zoomAbout(float scale, const Vec2& worldPoint)
{
    const Vec2 before = convertToNodeSpace(worldPoint);
    setScale(scale);
    const Vec2 after = convertToNodeSpace(worldPoint);
    // The scale actually reached, so that a clamped zoom keeps the point in place too.
    moveBy((after - before) * getScale());
}

// ---- position ----

void KLLayerPanZoom::moveBy(const Vec2& delta)
{
    const Vec2& position = getPosition();
    setPosition(position.x + delta.x, position.y + delta.y);
}

void KLLayerPanZoom::setPanBoundsRect(const Rect& bounds)
{
    _panBoundsRect = bounds;
    setScale(_minScale);
    const Vec2 position = getPosition();
    setPosition(position.x, position.y);
}

void KLLayerPanZoom::setPosition(float x, float y)
{
    Layer::setPosition(x, y);
    if (!_panBoundsRect.equals(Rect::ZERO)) {
        const Size frame
            = _boundsFrameIsVisibleArea ? Director::getInstance()->getVisibleSize() : getContentSize();
        const float bx = _panBoundsRect.origin.x;
        const float by = _panBoundsRect.origin.y;
        const float bw = _panBoundsRect.size.width;
        const float bh = _panBoundsRect.size.height;
        const float sx = getScaleX();
        const float sy = getScaleY();
        if (!_centreWhenSmaller && frame.width > sx * bw) {
            Layer::setPosition(sx * (bx + bw) / 2, sy * (by + bh) / 2);
        } else {
            float clampedX = x;
            float clampedY = y;
            const float highX = -bx * sx;
            const float lowX = sx * (-bx - bw) + frame.width;
            const float highY = -by * sy;
            const float lowY = sy * (-by - bh) + frame.height;
            if (_centreWhenSmaller && lowX > highX)
                clampedX = (frame.width - sx * bw) / 2;
            else
                clampedX = std::max(std::min(clampedX, highX), lowX);
            if (_centreWhenSmaller && lowY > highY)
                clampedY = (frame.height - sy * bh) / 2;
            else
                clampedY = std::max(std::min(clampedY, highY), lowY);
            if (clampedX != x || clampedY != y)
                Layer::setPosition(clampedX, clampedY);
        }
    }
    onPositionUpdated();
    if (_onPositionChanged)
        _onPositionChanged();
}

// ---- frame ----

void KLLayerPanZoom::onEnter()
{
    Layer::onEnter();
    scheduleUpdate();
}

void KLLayerPanZoom::onExit()
{
    unscheduleUpdate();
    Layer::onExit();
}

void KLLayerPanZoom::update(float delta)
{
    Layer::update(delta);
    if (!_inertiaActive)
        return;
    _inertiaElapsed += delta;
    const float t = _inertiaDuration > 0 ? std::clamp(_inertiaElapsed / _inertiaDuration, 0.0f, 1.0f) : 1.0f;
    moveBy(_inertiaMove * (1.0f - t));
    if (_inertiaElapsed > _inertiaDuration) {
        _inertiaElapsed = 0.0f;
        _inertiaActive = false;
    }
}

// ---- touches ----

void KLLayerPanZoom::onTouchesBegan(const std::vector<Touch*>& touches, Event* event)
{
    Layer::onTouchesBegan(touches, event);
    _inertiaMove = Vec2::ZERO;
    _panDistance = Vec2::ZERO;
    _touchMoved = false;
    _touching = true;
}

void KLLayerPanZoom::onTouchesMoved(const std::vector<Touch*>& touches, Event* /*event*/)
{
    if (!_touching || touches.empty())
        return;
    _touchMoved = true;
    if (!_panZoomEnabled)
        return;
    if (touches.size() == 1) {
        if (_singleTouchPanLocked)
            return;
        const Vec2 step = touches[0]->getLocation() - touches[0]->getPreviousLocation();
        moveBy(step);
        _panDistance += step;
        _moveSamples[_moveSampleIndex] = step;
        _moveSampleIndex = (_moveSampleIndex + 1) % 5;
        _lastMoveTime = Director::now();
        return;
    }
    const Vec2 current0 = touches[0]->getLocation();
    const Vec2 current1 = touches[1]->getLocation();
    const Vec2 previous0 = touches[0]->getPreviousLocation();
    const Vec2 previous1 = touches[1]->getPreviousLocation();
    const float previousDistance = previous0.distance(previous1);
    const Vec2 currentMid = (current0 + current1) * 0.5f;
    const Vec2 previousMid = (previous0 + previous1) * 0.5f;
    if (previousDistance > 0) {
        const float scale = std::clamp(current0.distance(current1) * getScale() / previousDistance, _minScale,
            std::max(_minScale, _maxScale));
        zoomAbout(scale, currentMid);
    }
    moveBy(currentMid - previousMid);
}

void KLLayerPanZoom::onTouchesEnded(const std::vector<Touch*>& touches, Event* /*event*/)
{
    if (!_touching)
        return;
    _singleTouchPanLocked = false;
    if (touches.size() != 1)
        return;
    _touching = false;
    if (!_panZoomEnabled && !_tapDetectionEnabled)
        return;
    Touch* touch = touches[0];
    const TimePoint now = Director::now();
    if (_panZoomEnabled && secondsBetween(_lastMoveTime, now) < kInertiaWindow) {
        Vec2 sum;
        for (Vec2& sample : _moveSamples) {
            sum += sample;
            sample = Vec2::ZERO;
        }
        _inertiaMove = sum * (_inertiaFactor / 5.0f);
        _moveSampleIndex = 0;
        _inertiaElapsed = 0.0f;
        _inertiaActive = true;
    }
    if (_tapDetectionEnabled) {
        if (secondsBetween(_lastTapTime, now) <= _doubleTapInterval && touch->getID() == _lastTapTouchId) {
            onDoubleTapped();
            if (_onDoubleTap)
                _onDoubleTap(touch);
            return;
        }
        _lastTapTouchId = touch->getID();
        _lastTapTime = now;
    }
    if (_panDistance.isZero() && _onTap)
        _onTap(touch);
}

void KLLayerPanZoom::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event)
{
    Layer::onTouchesCancelled(touches, event);
    _touching = false;
}

void KLLayerPanZoom::onMouseScroll(float amount, const Vec2& location)
{
    if (!_panZoomEnabled)
        return;
    zoomAbout(getScale() + amount * kWheelStep, location);
}

} // namespace kiln::extension
