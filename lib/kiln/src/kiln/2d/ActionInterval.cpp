#include "kiln/2d/ActionInterval.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Log.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace kiln {

bool ActionInterval::initWithDuration(float duration)
{
    // Never divide by zero in step.
    _duration = duration > FLT_EPSILON ? duration : FLT_EPSILON;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else if (dt > 0.0f && std::isfinite(dt)) {
        // A negative or non-finite delta would make the action run backwards or stall forever.
        _elapsed += dt;
    }

    float progress = _elapsed / _duration;
    if (std::isnan(progress)) {
        progress = 0.0f;
    }
    progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    update(progress);
}

namespace {

// Folds a list into nested pairs from the left: ((a1, a2), a3) ... A single action is
// paired with an ExtraAction so it can still be wrapped.
template <typename Pair> Pair* foldPairs(const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty() || !actions.front()) {
        return nullptr;
    }
    if (actions.size() == 1) {
        return Pair::createWithTwoActions(actions.front(), ExtraAction::create());
    }
    FiniteTimeAction* folded = actions.front();
    for (size_t i = 1; i < actions.size(); ++i) {
        folded = Pair::createWithTwoActions(folded, actions[i]);
        if (!folded) {
            return nullptr;
        }
    }
    return static_cast<Pair*>(folded);
}

// The list ends at its first null entry.
std::vector<FiniteTimeAction*> untilNull(std::initializer_list<FiniteTimeAction*> actions)
{
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            break;
        }
        list.push_back(action);
    }
    return list;
}

std::vector<FiniteTimeAction*> toList(const Vector<FiniteTimeAction*>& actions)
{
    return std::vector<FiniteTimeAction*>(actions.begin(), actions.end());
}

void retainInto(FiniteTimeAction*& slot, FiniteTimeAction* action)
{
    action->retain();
    if (slot) {
        slot->release();
    }
    slot = action;
}

void releaseSlot(FiniteTimeAction*& slot)
{
    if (slot) {
        slot->release();
        slot = nullptr;
    }
}

} // namespace

// ---- Sequence ----

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions)
{
    return foldPairs<Sequence>(untilNull(actions));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return foldPairs<Sequence>(toList(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createAutoreleased(
        new Sequence(), [&](Sequence* s) { return s->initWithTwoActions(first, second); });
}

Sequence::~Sequence()
{
    releaseSlot(_actions[0]);
    releaseSlot(_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second) {
        log("Sequence::initWithTwoActions error: action is nullptr!!");
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    retainInto(_actions[0], first);
    retainInto(_actions[1], second);
    return true;
}

Sequence* Sequence::clone() const
{
    if (!_actions[0] || !_actions[1]) {
        return nullptr;
    }
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    if (!_actions[0] || !_actions[1]) {
        return nullptr;
    }
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    if (!target) {
        log("Sequence::startWithTarget error: target is nullptr!");
        return;
    }
    if (!_actions[0] || !_actions[1]) {
        log("Sequence::startWithTarget error: _actions[0] or _actions[1] is nullptr!");
        return;
    }
    if (_duration > FLT_EPSILON) {
        _split = _actions[0]->getDuration() / _duration;
    }
    ActionInterval::startWithTarget(target);
    _last = -1;
}

void Sequence::stop()
{
    if (_last != -1 && _actions[_last]) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float time)
{
    if (!_target || !_actions[0] || !_actions[1]) {
        return;
    }
    int found = 0;
    float newTime = 0.0f;
    if (time < _split) {
        found = 0;
        newTime = _split != 0.0f ? time / _split : 1.0f;
    } else {
        found = 1;
        newTime = _split == 1.0f ? 1.0f : (time - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped entirely: run it once to its end.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Running backwards into the first action.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    if (found != _last) {
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(newTime);
    _last = found;
}

// ---- Spawn ----

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions)
{
    return foldPairs<Spawn>(untilNull(actions));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return foldPairs<Spawn>(toList(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return createAutoreleased(new Spawn(), [&](Spawn* s) { return s->initWithTwoActions(one, two); });
}

Spawn::~Spawn()
{
    releaseSlot(_one);
    releaseSlot(_two);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    if (!one || !two) {
        log("Spawn::initWithTwoActions error: action is nullptr!");
        return false;
    }
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    initWithDuration(d1 > d2 ? d1 : d2);
    retainInto(_one, one);
    retainInto(_two, two);
    // The shorter one waits out the rest of the longer one.
    if (d1 > d2) {
        retainInto(_two, Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2)));
    } else if (d1 < d2) {
        retainInto(_one, Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1)));
    }
    return true;
}

Spawn* Spawn::clone() const
{
    if (!_one || !_two) {
        return nullptr;
    }
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const
{
    if (!_one || !_two) {
        return nullptr;
    }
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target)
{
    if (!target) {
        log("Spawn::startWithTarget error: target is nullptr!");
        return;
    }
    if (!_one || !_two) {
        log("Spawn::startWithTarget error: _one or _two is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    if (_one) {
        _one->stop();
    }
    if (_two) {
        _two->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float time)
{
    if (_one) {
        _one->update(time);
    }
    if (_two) {
        _two->update(time);
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    return createAutoreleased(new Repeat(), [&](Repeat* r) { return r->initWithAction(action, times); });
}

Repeat::~Repeat()
{
    releaseSlot(_innerAction);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        return false;
    }
    initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    retainInto(_innerAction, action);
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

Repeat* Repeat::clone() const
{
    return _innerAction ? create(_innerAction->clone(), _times) : nullptr;
}

Repeat* Repeat::reverse() const
{
    return _innerAction ? create(_innerAction->reverse(), _times) : nullptr;
}

bool Repeat::isDone() const
{
    return _total == _times;
}

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    if (_innerAction) {
        _innerAction->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float time)
{
    if (!_target) {
        return;
    }
    const float share = _innerAction->getDuration() / _duration;
    if (time >= _nextDt) {
        while (time >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = share * static_cast<float>(_total + 1);
        }
        // A last step that lands exactly on the end completes the final run too.
        if (std::fabs(time - 1.0f) < FLT_EPSILON && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
        }
        if (!_actionInstant) {
            if (_total == _times) {
                _innerAction->stop();
            } else {
                // Progress into the run that just began, in the inner action's own units.
                _innerAction->update((time - (_nextDt - share)) / share);
            }
        }
    } else {
        _innerAction->update(std::fmod(time * static_cast<float>(_times), 1.0f));
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createAutoreleased(
        new RepeatForever(), [&](RepeatForever* r) { return r->initWithAction(action); });
}

RepeatForever::~RepeatForever()
{
    if (_innerAction) {
        _innerAction->release();
    }
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever::initWithAction error:action is nullptr!");
        return false;
    }
    action->retain();
    if (_innerAction) {
        _innerAction->release();
    }
    _innerAction = action;
    return true;
}

RepeatForever* RepeatForever::clone() const
{
    return _innerAction ? create(_innerAction->clone()) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    return _innerAction ? create(_innerAction->reverse()) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    if (!_innerAction->isDone()) {
        return;
    }
    const float innerDuration = _innerAction->getDuration();
    float diff = _innerAction->getElapsed() - innerDuration;
    if (diff > innerDuration) {
        diff = std::fmod(diff, innerDuration);
    }
    // Restart without losing the overshoot at the seam.
    _innerAction->startWithTarget(_target);
    _innerAction->step(0.0f);
    _innerAction->step(diff);
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration)
{
    return createAutoreleased(new DelayTime(), [&](DelayTime* d) { return d->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const
{
    return create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return create(_duration);
}

} // namespace kiln
