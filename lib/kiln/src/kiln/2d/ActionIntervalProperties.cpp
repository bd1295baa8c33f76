// The interval actions that change one node property over time (declared in ActionInterval.h).
#include "kiln/2d/ActionInterval.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Log.h"

#include <cmath>

namespace kiln {

namespace {

// Start angle normalised into (-360, 360) and the shorter turn to the destination.
void shortestTurn(float destination, float& start, float& diff)
{
    start = std::fmod(start, start > 0.0f ? 360.0f : -360.0f);
    diff = destination - start;
    if (diff > 180.0f) {
        diff -= 360.0f;
    }
    if (diff < -180.0f) {
        diff += 360.0f;
    }
}

// Truncates an interpolated channel to a byte. Eases that overshoot (back, elastic) can
// carry the value past 0..255; it is held at the edge instead of wrapping round.
uint8_t toByte(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

float bezierAt(float a, float b, float c, float d, float t)
{
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c
        + std::pow(t, 3) * d;
}

} // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    return create(duration, Vec3(delta.x, delta.y, 0.0f));
}

MoveBy* MoveBy::create(float duration, const Vec3& delta)
{
    return createAutoreleased(new MoveBy(), [&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta)
{
    return initWithDuration(duration, Vec3(delta.x, delta.y, 0.0f));
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _is3D = true;
    _positionDelta = delta;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _previousPosition = _startPosition = target->getPosition3D();
    }
}

void MoveBy::update(float time)
{
    if (!_target) {
        return;
    }
    // Take over whatever moved the node since our last update, so moves stack.
    _startPosition += _target->getPosition3D() - _previousPosition;
    const Vec3 newPosition = _startPosition + _positionDelta * time;
    _target->setPosition3D(newPosition);
    _previousPosition = newPosition;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    return createAutoreleased(
        new MoveTo(), [&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    return initWithDuration(duration, Vec3(position.x, position.y, 0.0f));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target) {
        _positionDelta = _endPosition - target->getPosition3D();
    }
}

// ---- RotateBy / RotateTo ----

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY)
{
    return createAutoreleased(
        new RotateBy(), [&](RotateBy* a) { return a->initWithDuration(duration, deltaAngleX, deltaAngleY); });
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D)
{
    return createAutoreleased(
        new RotateBy(), [&](RotateBy* a) { return a->initWithDuration(duration, deltaAngle3D); });
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _deltaAngle.x = deltaAngleX;
    _deltaAngle.y = deltaAngleY;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? create(_duration, _deltaAngle) : create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const
{
    return _is3D ? create(_duration, -_deltaAngle) : create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    if (_is3D) {
        _startAngle = target->getRotation3D();
    } else {
        _startAngle.x = target->getRotationSkewX();
        _startAngle.y = target->getRotationSkewY();
    }
}

void RotateBy::update(float time)
{
    if (!_target) {
        return;
    }
    if (_is3D) {
        _target->setRotation3D(_startAngle + _deltaAngle * time);
    } else {
        _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * time);
    }
}

RotateTo* RotateTo::create(float duration, float destinationAngle)
{
    return create(duration, destinationAngle, destinationAngle);
}

RotateTo* RotateTo::create(float duration, float destinationAngleX, float destinationAngleY)
{
    return createAutoreleased(new RotateTo(),
        [&](RotateTo* a) { return a->initWithDuration(duration, destinationAngleX, destinationAngleY); });
}

RotateTo* RotateTo::create(float duration, const Vec3& destinationAngle3D)
{
    return createAutoreleased(
        new RotateTo(), [&](RotateTo* a) { return a->initWithDuration(duration, destinationAngle3D); });
}

bool RotateTo::initWithDuration(float duration, float destinationAngleX, float destinationAngleY)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _destinationAngle.x = destinationAngleX;
    _destinationAngle.y = destinationAngleY;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& destinationAngle3D)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _destinationAngle = destinationAngle3D;
    _is3D = true;
    return true;
}

RotateTo* RotateTo::clone() const
{
    return _is3D ? create(_duration, _destinationAngle)
                 : create(_duration, _destinationAngle.x, _destinationAngle.y);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    if (_is3D) {
        _startAngle = target->getRotation3D();
    } else {
        _startAngle.x = target->getRotationSkewX();
        _startAngle.y = target->getRotationSkewY();
    }
    shortestTurn(_destinationAngle.x, _startAngle.x, _diffAngle.x);
    shortestTurn(_destinationAngle.y, _startAngle.y, _diffAngle.y);
    shortestTurn(_destinationAngle.z, _startAngle.z, _diffAngle.z);
}

void RotateTo::update(float time)
{
    if (!_target) {
        return;
    }
    if (_is3D) {
        _target->setRotation3D(_startAngle + _diffAngle * time);
    } else {
        _target->setRotationSkewX(_startAngle.x + _diffAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _diffAngle.y * time);
    }
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return create(duration, scaleX, scaleY, 1.0f);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ)
{
    return createAutoreleased(
        new ScaleTo(), [&](ScaleTo* a) { return a->initWithDuration(duration, scaleX, scaleY, scaleZ); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (!_target) {
        return;
    }
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    return create(duration, scaleX, scaleY, 1.0f);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ)
{
    return createAutoreleased(
        new ScaleBy(), [&](ScaleBy* a) { return a->initWithDuration(duration, scaleX, scaleY, scaleZ); });
}

ScaleBy* ScaleBy::clone() const
{
    return create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::reverse() const
{
    return create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    if (!target) {
        return;
    }
    // The end values are factors of the start scale.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// ---- SkewTo ----

SkewTo* SkewTo::create(float duration, float skewX, float skewY)
{
    return createAutoreleased(
        new SkewTo(), [&](SkewTo* a) { return a->initWithDuration(duration, skewX, skewY); });
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _endSkewX = skewX;
    _endSkewY = skewY;
    return true;
}

SkewTo* SkewTo::clone() const
{
    return create(_duration, _endSkewX, _endSkewY);
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    const auto wrap = [](float delta) {
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        if (delta < -180.0f) {
            delta += 360.0f;
        }
        return delta;
    };
    _startSkewX = target->getSkewX();
    _startSkewX = std::fmod(_startSkewX, _startSkewX > 0.0f ? 180.0f : -180.0f);
    _deltaX = wrap(_endSkewX - _startSkewX);
    _startSkewY = target->getSkewY();
    _startSkewY = std::fmod(_startSkewY, _startSkewY > 0.0f ? 360.0f : -360.0f);
    _deltaY = wrap(_endSkewY - _startSkewY);
}

void SkewTo::update(float time)
{
    if (!_target) {
        return;
    }
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

// ---- ResizeTo ----

ResizeTo* ResizeTo::create(float duration, const Size& finalSize)
{
    return createAutoreleased(
        new ResizeTo(), [&](ResizeTo* a) { return a->initWithDuration(duration, finalSize); });
}

bool ResizeTo::initWithDuration(float duration, const Size& finalSize)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _finalSize = finalSize;
    return true;
}

ResizeTo* ResizeTo::clone() const
{
    return create(_duration, _finalSize);
}

void ResizeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _initialSize = target->getContentSize();
        _sizeDelta = _finalSize - _initialSize;
    }
}

void ResizeTo::update(float time)
{
    if (_target) {
        _target->setContentSize(_initialSize + _sizeDelta * time);
    }
}

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierCurveSpec& curve)
{
    return createAutoreleased(
        new BezierBy(), [&](BezierBy* a) { return a->initWithDuration(duration, curve); });
}

bool BezierBy::initWithDuration(float duration, const BezierCurveSpec& curve)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _config = curve;
    return true;
}

BezierBy* BezierBy::clone() const
{
    return create(_duration, _config);
}

BezierBy* BezierBy::reverse() const
{
    BezierCurveSpec reversed;
    reversed.endPosition = -_config.endPosition;
    reversed.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    reversed.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    return create(_duration, reversed);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _previousPosition = _startPosition = target->getPosition();
    }
}

void BezierBy::update(float time)
{
    if (!_target) {
        return;
    }
    const float x
        = bezierAt(0.0f, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, time);
    const float y
        = bezierAt(0.0f, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, time);
    // Stacks with other position actions like MoveBy.
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 newPosition = _startPosition + Vec2(x, y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

BezierTo* BezierTo::create(float duration, const BezierCurveSpec& curve)
{
    return createAutoreleased(
        new BezierTo(), [&](BezierTo* a) { return a->initWithDuration(duration, curve); });
}

bool BezierTo::initWithDuration(float duration, const BezierCurveSpec& curve)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _toConfig = curve;
    return true;
}

BezierTo* BezierTo::clone() const
{
    return create(_duration, _toConfig);
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    if (!target) {
        return;
    }
    _config.controlPoint1 = _toConfig.controlPoint1 - _startPosition;
    _config.controlPoint2 = _toConfig.controlPoint2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ---- Blink ----

Blink* Blink::create(float duration, int times)
{
    return createAutoreleased(new Blink(), [&](Blink* a) { return a->initWithDuration(duration, times); });
}

bool Blink::initWithDuration(float duration, int times)
{
    if (times < 0) {
        log("Blink::initWithDuration error:blinks should be >= 0");
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _times = times;
    return true;
}

Blink* Blink::clone() const
{
    return create(_duration, _times);
}

Blink* Blink::reverse() const
{
    return clone();
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _originalState = target->isVisible();
    }
}

void Blink::stop()
{
    if (_target) {
        _target->setVisible(_originalState);
    }
    ActionInterval::stop();
}

void Blink::update(float time)
{
    if (!_target || isDone()) {
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---- FadeTo family ----

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    return createAutoreleased(
        new FadeTo(), [&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

void FadeTo::update(float time)
{
    if (_target) {
        const float from = _fromOpacity;
        const float to = _toOpacity;
        _target->setOpacity(toByte((to - from) * time + from));
    }
}

FadeIn* FadeIn::create(float duration)
{
    return createAutoreleased(new FadeIn(), [&](FadeIn* a) { return a->initWithDuration(duration, 255); });
}

FadeIn::~FadeIn()
{
    if (_reverseAction) {
        _reverseAction->release();
    }
}

FadeIn* FadeIn::clone() const
{
    return create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* action = FadeOut::create(_duration);
    if (action) {
        action->setReverseAction(const_cast<FadeIn*>(this));
    }
    return action;
}

void FadeIn::setReverseAction(FadeTo* action)
{
    if (action) {
        action->retain();
    }
    if (_reverseAction) {
        _reverseAction->release();
    }
    _reverseAction = action;
}

void FadeIn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 255;
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

FadeOut* FadeOut::create(float duration)
{
    return createAutoreleased(new FadeOut(), [&](FadeOut* a) { return a->initWithDuration(duration, 0); });
}

FadeOut::~FadeOut()
{
    if (_reverseAction) {
        _reverseAction->release();
    }
}

FadeOut* FadeOut::clone() const
{
    return create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* action = FadeIn::create(_duration);
    if (action) {
        action->setReverseAction(const_cast<FadeOut*>(this));
    }
    return action;
}

void FadeOut::setReverseAction(FadeTo* action)
{
    if (action) {
        action->retain();
    }
    if (_reverseAction) {
        _reverseAction->release();
    }
    _reverseAction = action;
}

void FadeOut::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 0;
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

FadeToCurrentOpacity* FadeToCurrentOpacity::create(float duration)
{
    return createAutoreleased(new FadeToCurrentOpacity(),
        [&](FadeToCurrentOpacity* a) { return a->initWithDuration(duration, 255); });
}

FadeToCurrentOpacity* FadeToCurrentOpacity::clone() const
{
    return create(_duration);
}

void FadeToCurrentOpacity::startWithTarget(Node* target)
{
    FadeTo::startWithTarget(target);
    _fromOpacity = 0;
    if (target) {
        _toOpacity = target->getOpacity();
    }
}

// ---- TintTo ----

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    return createAutoreleased(
        new TintTo(), [&](TintTo* a) { return a->initWithDuration(duration, red, green, blue); });
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return create(_duration, _to);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        _from = target->getColor();
    }
}

void TintTo::update(float time)
{
    if (!_target) {
        return;
    }
    const auto channel = [time](uint8_t from, uint8_t to) {
        return toByte((static_cast<float>(to) - static_cast<float>(from)) * time + from);
    };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

} // namespace kiln
