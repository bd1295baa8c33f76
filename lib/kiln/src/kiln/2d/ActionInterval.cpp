#include "kiln/2d/ActionInterval.h"

#include <cfloat>
#include <cmath>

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

} // namespace kiln
