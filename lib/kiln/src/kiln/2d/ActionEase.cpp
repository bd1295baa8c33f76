#include "kiln/2d/ActionEase.h"

#include "kiln/base/Log.h"

#include <cmath>

namespace kiln {

// ---- ActionEase ----

ActionEase::~ActionEase()
{
    if (_inner) {
        _inner->release();
    }
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) {
        return false;
    }
    if (!ActionInterval::initWithDuration(action->getDuration())) {
        return false;
    }
    action->retain();
    if (_inner) {
        _inner->release();
    }
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    if (!target || !_inner) {
        log("ActionEase::startWithTarget error: target or _inner is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop()
{
    if (_inner) {
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float time)
{
    if (_inner) {
        _inner->update(time);
    }
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _period = period;
    return true;
}

// ---- curves ----

namespace easing {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float power(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

float bounce(float t)
{
    if (t < 0.36363637f) {
        return 7.5625f * t * t;
    }
    if (t < 0.72727275f) {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 0.90909094f) {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

float easeIn(float t, float rate)
{
    return power(t, rate);
}

float easeOut(float t, float rate)
{
    if (rate == 0.0f) {
        return t;
    }
    return power(t, 1.0f / rate);
}

float easeInOut(float t, float rate)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * power(u, rate);
    }
    return 1.0f - 0.5f * power(2.0f - u, rate);
}

float exponentialIn(float t)
{
    return t == 0.0f ? 0.0f : power(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
}

float exponentialOut(float t)
{
    return t == 1.0f ? 1.0f : 1.0f - power(2.0f, -10.0f * t);
}

float sineIn(float t)
{
    return 1.0f - static_cast<float>(std::cos(static_cast<double>(t * kHalfPi)));
}

float sineOut(float t)
{
    return static_cast<float>(std::sin(static_cast<double>(t * kHalfPi)));
}

float sineInOut(float t)
{
    return -0.5f * (static_cast<float>(std::cos(static_cast<double>(kPi * t))) - 1.0f);
}

float elasticIn(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -(power(2.0f, 10.0f * u)
        * static_cast<float>(std::sin(static_cast<double>((u - s) * kPi * 2.0f / period))));
}

float elasticOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    const float s = period / 4.0f;
    return power(2.0f, -10.0f * t)
        * static_cast<float>(std::sin(static_cast<double>((t - s) * kPi * 2.0f / period)))
        + 1.0f;
}

float elasticInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    if (period == 0.0f) {
        period = 0.3f * 1.5f;
    }
    const float s = period / 4.0f;
    const float u = t * 2.0f - 1.0f;
    const float angle = static_cast<float>(std::sin(static_cast<double>((u - s) * kPi * 2.0f / period)));
    if (u < 0.0f) {
        return -0.5f * power(2.0f, 10.0f * u) * angle;
    }
    return power(2.0f, -10.0f * u) * angle * 0.5f + 1.0f;
}

float bounceOut(float t)
{
    return bounce(t);
}

float bounceIn(float t)
{
    return 1.0f - bounce(1.0f - t);
}

float bounceInOut(float t)
{
    if (t < 0.5f) {
        return (1.0f - bounce(1.0f - t * 2.0f)) * 0.5f;
    }
    return bounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

float backIn(float t)
{
    return t * t * (2.70158f * t - 1.70158f);
}

float backOut(float t)
{
    const float u = t - 1.0f;
    return u * u * (2.70158f * u + 1.70158f) + 1.0f;
}

float backInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return u * u * (3.5949094f * u - 2.5949094f) / 2.0f;
    }
    const float v = u - 2.0f;
    return v * v * (3.5949094f * v + 2.5949094f) / 2.0f + 1.0f;
}

float quarticOut(float t)
{
    const float u = t - 1.0f;
    return -(power(u, 4.0f) - 1.0f);
}

float quinticOut(float t)
{
    const float u = t - 1.0f;
    return power(u, 5.0f) + 1.0f;
}

float circleIn(float t)
{
    return -(static_cast<float>(std::sqrt(static_cast<double>(1.0f - t * t))) - 1.0f);
}

float circleOut(float t)
{
    const float u = t - 1.0f;
    return static_cast<float>(std::sqrt(static_cast<double>(1.0f - u * u)));
}

float cubicInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * power(u, 3.0f);
    }
    return 0.5f * (power(u - 2.0f, 3.0f) + 2.0f);
}

} // namespace easing

// ---- concrete eases ----

#define KILN_RATE_EASE_IMPL(Name, curve, reverseRate)                                                        \
    Name* Name::create(ActionInterval* action, float rate)                                                   \
    {                                                                                                        \
        return createAutoreleased(new Name(), [&](Name* e) { return e->initWithAction(action, rate); });     \
    }                                                                                                        \
    Name* Name::clone() const                                                                                \
    {                                                                                                        \
        return _inner ? create(_inner->clone(), _rate) : nullptr;                                            \
    }                                                                                                        \
    Name* Name::reverse() const                                                                              \
    {                                                                                                        \
        return _inner ? create(_inner->reverse(), reverseRate) : nullptr;                                    \
    }                                                                                                        \
    void Name::update(float time)                                                                            \
    {                                                                                                        \
        if (_inner) {                                                                                        \
            _inner->update(easing::curve(time, _rate));                                                      \
        }                                                                                                    \
    }

#define KILN_ELASTIC_EASE_IMPL(Name, curve, Reverse)                                                         \
    Name* Name::create(ActionInterval* action, float period)                                                 \
    {                                                                                                        \
        return createAutoreleased(new Name(), [&](Name* e) { return e->initWithAction(action, period); });   \
    }                                                                                                        \
    Name* Name::clone() const                                                                                \
    {                                                                                                        \
        return _inner ? create(_inner->clone(), _period) : nullptr;                                          \
    }                                                                                                        \
    ActionEase* Name::reverse() const                                                                        \
    {                                                                                                        \
        return _inner ? Reverse::create(_inner->reverse(), _period) : nullptr;                               \
    }                                                                                                        \
    void Name::update(float time)                                                                            \
    {                                                                                                        \
        if (_inner) {                                                                                        \
            _inner->update(easing::curve(time, _period));                                                    \
        }                                                                                                    \
    }

#define KILN_PLAIN_EASE_IMPL(Name, curve, Reverse)                                                           \
    Name* Name::create(ActionInterval* action)                                                               \
    {                                                                                                        \
        return createAutoreleased(new Name(), [&](Name* e) { return e->initWithAction(action); });           \
    }                                                                                                        \
    Name* Name::clone() const                                                                                \
    {                                                                                                        \
        return _inner ? create(_inner->clone()) : nullptr;                                                   \
    }                                                                                                        \
    ActionEase* Name::reverse() const                                                                        \
    {                                                                                                        \
        return _inner ? Reverse::create(_inner->reverse()) : nullptr;                                        \
    }                                                                                                        \
    void Name::update(float time)                                                                            \
    {                                                                                                        \
        if (_inner) {                                                                                        \
            _inner->update(easing::curve(time));                                                             \
        }                                                                                                    \
    }

KILN_RATE_EASE_IMPL(EaseIn, easeIn, 1.0f / _rate)
// Rate 0 is linear here, and so is its reverse.
KILN_RATE_EASE_IMPL(EaseOut, easeOut, _rate == 0.0f ? 0.0f : 1.0f / _rate)
KILN_RATE_EASE_IMPL(EaseInOut, easeInOut, 1.0f / _rate)
KILN_ELASTIC_EASE_IMPL(EaseElasticIn, elasticIn, EaseElasticOut)
KILN_ELASTIC_EASE_IMPL(EaseElasticOut, elasticOut, EaseElasticIn)
KILN_ELASTIC_EASE_IMPL(EaseElasticInOut, elasticInOut, EaseElasticInOut)
KILN_PLAIN_EASE_IMPL(EaseExponentialIn, exponentialIn, EaseExponentialOut)
KILN_PLAIN_EASE_IMPL(EaseExponentialOut, exponentialOut, EaseExponentialIn)
KILN_PLAIN_EASE_IMPL(EaseSineIn, sineIn, EaseSineOut)
KILN_PLAIN_EASE_IMPL(EaseSineOut, sineOut, EaseSineIn)
KILN_PLAIN_EASE_IMPL(EaseSineInOut, sineInOut, EaseSineInOut)
KILN_PLAIN_EASE_IMPL(EaseBounceIn, bounceIn, EaseBounceOut)
KILN_PLAIN_EASE_IMPL(EaseBounceOut, bounceOut, EaseBounceIn)
KILN_PLAIN_EASE_IMPL(EaseBounceInOut, bounceInOut, EaseBounceInOut)
KILN_PLAIN_EASE_IMPL(EaseBackIn, backIn, EaseBackOut)
KILN_PLAIN_EASE_IMPL(EaseBackOut, backOut, EaseBackIn)
KILN_PLAIN_EASE_IMPL(EaseBackInOut, backInOut, EaseBackInOut)
KILN_PLAIN_EASE_IMPL(EaseQuarticActionOut, quarticOut, EaseQuarticActionOut)
KILN_PLAIN_EASE_IMPL(EaseQuinticActionOut, quinticOut, EaseQuinticActionOut)
KILN_PLAIN_EASE_IMPL(EaseCircleActionIn, circleIn, EaseCircleActionIn)
KILN_PLAIN_EASE_IMPL(EaseCircleActionOut, circleOut, EaseCircleActionOut)
KILN_PLAIN_EASE_IMPL(EaseCubicActionInOut, cubicInOut, EaseCubicActionInOut)

} // namespace kiln
