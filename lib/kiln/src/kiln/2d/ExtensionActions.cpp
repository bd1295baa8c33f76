#include "kiln/2d/ExtensionActions.h"

#include "kiln/2d/Node.h"

#include <cstdlib>

namespace kiln::extension {

// ---- recursive actions ----

KLBaseRecursiveAction::KLBaseRecursiveAction() = default;

KLBaseRecursiveAction::~KLBaseRecursiveAction()
{
    if (_innerAction) {
        _innerAction->release();
    }
}

bool KLBaseRecursiveAction::initWithAction(Action* action, bool visibleOnly)
{
    if (!action) {
        return false;
    }
    action->retain();
    if (_innerAction) {
        _innerAction->release();
    }
    _innerAction = action;
    _visibleOnly = visibleOnly;
    return true;
}

void KLBaseRecursiveAction::stopInner()
{
    if (_innerAction) {
        _innerAction->stop();
    }
}

void KLBaseRecursiveAction::stopClones()
{
    for (Action* clone : _clones) {
        clone->stop();
    }
}

bool KLBaseRecursiveAction::isDone() const
{
    return _innerAction ? _innerAction->isDone() : true;
}

void KLBaseRecursiveAction::startRecursively(Node* node)
{
    if (!node || !_innerAction) {
        return;
    }
    if (Action* copy = _innerAction->clone()) {
        _clones.pushBack(copy);
        if (!_visibleOnly || node->isVisible()) {
            node->runAction(copy);
        }
    }
    // Work on a copy: a started action may change the child list.
    const Vector<Node*> children = node->getChildren();
    for (auto it = children.end(); it != children.begin();) {
        --it;
        startRecursively(*it);
    }
}

KLRecursiveAction* KLRecursiveAction::create(Action* action, bool visibleOnly)
{
    return createAutoreleased(new KLRecursiveAction(),
        [&](KLRecursiveAction* a) { return a->initWithAction(action, visibleOnly); });
}

KLRecursiveAction* KLRecursiveAction::clone() const
{
    return create(_innerAction, _visibleOnly);
}

KLRecursiveAction* KLRecursiveAction::reverse() const
{
    return create(_innerAction, _visibleOnly);
}

void KLRecursiveAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    startRecursively(target);
}

void KLRecursiveAction::stop()
{
    stopInner();
    Action::stop();
}

KLRecursiveFiniteTimeAction* KLRecursiveFiniteTimeAction::create(FiniteTimeAction* action, bool visibleOnly)
{
    return createAutoreleased(new KLRecursiveFiniteTimeAction(),
        [&](KLRecursiveFiniteTimeAction* a) { return a->initWithAction(action, visibleOnly); });
}

bool KLRecursiveFiniteTimeAction::initWithAction(Action* action, bool visibleOnly)
{
    auto* finite = dynamic_cast<FiniteTimeAction*>(action);
    if (!finite || !KLBaseRecursiveAction::initWithAction(action, visibleOnly)) {
        return false;
    }
    _duration = finite->getDuration();
    return true;
}

KLRecursiveFiniteTimeAction* KLRecursiveFiniteTimeAction::clone() const
{
    return create(static_cast<FiniteTimeAction*>(_innerAction), _visibleOnly);
}

KLRecursiveFiniteTimeAction* KLRecursiveFiniteTimeAction::reverse() const
{
    return create(static_cast<FiniteTimeAction*>(_innerAction), _visibleOnly);
}

void KLRecursiveFiniteTimeAction::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    startRecursively(target);
}

void KLRecursiveFiniteTimeAction::stop()
{
    stopInner();
    FiniteTimeAction::stop();
}

// ---- KLShake ----

KLShake* KLShake::create(float duration, float strength)
{
    return create(duration, strength, strength);
}

KLShake* KLShake::create(float duration, float strengthX, float strengthY)
{
    return createAutoreleased(
        new KLShake(), [&](KLShake* a) { return a->initWithDuration(duration, strengthX, strengthY); });
}

bool KLShake::initWithDuration(float duration, float strengthX, float strengthY)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _strengthX = strengthX;
    _strengthY = strengthY;
    return true;
}

KLShake* KLShake::clone() const
{
    return create(_duration, _strengthX, _strengthY);
}

void KLShake::update(float time)
{
    if (!_target) {
        return;
    }
    // The C generator's classic 15-bit range, whatever RAND_MAX this library has.
    const auto random15 = [] { return static_cast<float>(std::rand() & 0x7FFF); };
    const float r1 = random15();
    const float r2 = random15();
    const Vec2 back = _target->getPosition() - Vec2(_offsetX, _offsetY);
    _offsetX = (r1 / 32767.0f * 2.0f * _strengthX - _strengthX) * time;
    _offsetY = (r2 / 32767.0f * 2.0f * _strengthY - _strengthY) * time;
    _target->setPosition(back + Vec2(_offsetX, _offsetY));
}

void KLShake::stop()
{
    if (_target) {
        _target->setPosition(_target->getPosition() - Vec2(_offsetX, _offsetY));
    }
    _offsetX = 0.0f;
    _offsetY = 0.0f;
    ActionInterval::stop();
}

// ---- KLActionCustomEase ----

KLActionCustomEase* KLActionCustomEase::create(ActionInterval* action, const std::vector<Segment>& curve)
{
    return createAutoreleased(
        new KLActionCustomEase(), [&](KLActionCustomEase* e) { return e->initWithAction(action, curve); });
}

KLActionCustomEase* KLActionCustomEase::create(ActionInterval* action, const std::vector<float>& values)
{
    std::vector<Segment> curve;
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
        curve.push_back({ values[i], values[i + 1], values[i + 2] });
    }
    return create(action, curve);
}

bool KLActionCustomEase::initWithAction(ActionInterval* action, const std::vector<Segment>& curve)
{
    _curve = curve;
    return ActionEase::initWithAction(action);
}

KLActionCustomEase* KLActionCustomEase::reverseWithSameCurve() const
{
    return _inner ? create(_inner->reverse(), _curve) : nullptr;
}

void KLActionCustomEase::update(float time)
{
    if (!_inner) {
        return;
    }
    if (time == 1.0f || _curve.empty()) {
        _inner->update(time);
        return;
    }
    const float n = static_cast<float>(_curve.size());
    // An enclosing ease may overshoot [0, 1): stay on the first or last segment.
    int index = static_cast<int>(n * time);
    if (index < 0 || time < 0.0f) {
        index = 0;
    } else if (index >= static_cast<int>(_curve.size())) {
        index = static_cast<int>(_curve.size()) - 1;
    }
    const float u = (time - static_cast<float>(index) / n) * n;
    const Segment& s = _curve[static_cast<size_t>(index)];
    _inner->update(s.start + 2.0f * (1.0f - u) * u * (s.control - s.start) + u * u * (s.end - s.start));
}

// ---- instant actions ----

KLFadeToInstant* KLFadeToInstant::create(uint8_t opacity)
{
    return createAutoreleased(new KLFadeToInstant(), [&](KLFadeToInstant* a) {
        a->_opacity = opacity;
        return true;
    });
}

KLFadeToInstant* KLFadeToInstant::clone() const
{
    return create(_opacity);
}

KLFadeToInstant* KLFadeToInstant::reverse() const
{
    return create(static_cast<uint8_t>(~_opacity));
}

void KLFadeToInstant::update(float)
{
    if (_target) {
        _target->setOpacity(_opacity);
    }
}

KLScaleToInstant* KLScaleToInstant::create(float scale)
{
    return create(scale, scale);
}

KLScaleToInstant* KLScaleToInstant::create(float scaleX, float scaleY)
{
    return createAutoreleased(new KLScaleToInstant(), [&](KLScaleToInstant* a) {
        a->_scaleX = scaleX;
        a->_scaleY = scaleY;
        return true;
    });
}

KLScaleToInstant* KLScaleToInstant::clone() const
{
    return create(_scaleX, _scaleY);
}

KLScaleToInstant* KLScaleToInstant::reverse() const
{
    return create(1.0f / _scaleX, 1.0f / _scaleY);
}

void KLScaleToInstant::update(float)
{
    if (_target) {
        _target->setScale(_scaleX, _scaleY);
    }
}

KLCallFunctionCallback* KLCallFunctionCallback::create(const std::function<void()>& callback)
{
    return createAutoreleased(new KLCallFunctionCallback(), [&](KLCallFunctionCallback* a) {
        a->_callback = callback;
        return true;
    });
}

KLCallFunctionCallback* KLCallFunctionCallback::clone() const
{
    return create(_callback);
}

void KLCallFunctionCallback::update(float)
{
    if (_callback) {
        _callback();
    }
}

// ---- KLInterpolatorCallbackAction ----

KLInterpolatorCallbackAction* KLInterpolatorCallbackAction::create(
    const std::function<void(float)>& callback, float from, float to, float duration)
{
    return createAutoreleased(new KLInterpolatorCallbackAction(),
        [&](KLInterpolatorCallbackAction* a) { return a->initWithDuration(callback, from, to, duration); });
}

bool KLInterpolatorCallbackAction::initWithDuration(
    const std::function<void(float)>& callback, float from, float to, float duration)
{
    _callback = callback;
    _from = from;
    _to = to;
    _delta = to - from;
    return ActionInterval::initWithDuration(duration);
}

KLInterpolatorCallbackAction* KLInterpolatorCallbackAction::clone() const
{
    return create(_callback, _from, _to, _duration);
}

void KLInterpolatorCallbackAction::update(float time)
{
    if (_callback) {
        _callback(_from + _delta * time);
    }
}

// ---- CVCustomAction ----

CVCustomAction* CVCustomAction::create(
    float duration, const std::function<void(float)>& onUpdate, const std::function<void()>& onStop)
{
    return createAutoreleased(new CVCustomAction(),
        [&](CVCustomAction* a) { return a->initWithDuration(duration, onUpdate, onStop); });
}

bool CVCustomAction::initWithDuration(
    float duration, const std::function<void(float)>& onUpdate, const std::function<void()>& onStop)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _onUpdate = onUpdate;
    _onStop = onStop;
    return true;
}

void CVCustomAction::stop()
{
    // A wrapper may stop its inner action twice (at its end and when it stops itself);
    // the stop function runs once per start.
    const bool wasRunning = _target != nullptr;
    ActionInterval::stop();
    if (wasRunning && _onStop) {
        _onStop();
    }
}

void CVCustomAction::update(float time)
{
    if (_onUpdate) {
        _onUpdate(time);
    }
}

} // namespace kiln::extension
