#include "kiln/2d/ActionTween.h"

#include "kiln/2d/Node.h"

namespace kiln {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to)
{
    return createAutoreleased(
        new ActionTween(), [&](ActionTween* a) { return a->initWithDuration(duration, key, from, to); });
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _key = key;
    _to = to;
    _from = from;
    return true;
}

ActionTween* ActionTween::clone() const
{
    return create(_duration, _key, _from, _to);
}

ActionTween* ActionTween::reverse() const
{
    return create(_duration, _key, _to, _from);
}

void ActionTween::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A node that takes no tweens is left alone rather than misread as one.
    _delegate = dynamic_cast<ActionTweenDelegate*>(target);
    _delta = _to - _from;
}

void ActionTween::update(float time)
{
    if (_target && _delegate) {
        _delegate->updateTweenAction(_to - _delta * (1.0f - time), _key);
    }
}

} // namespace kiln
