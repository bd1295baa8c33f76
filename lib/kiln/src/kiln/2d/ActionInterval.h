#pragma once

#include "kiln/2d/FiniteTimeAction.h"

namespace kiln {

// Base of actions that run over a duration. The first step only starts the clock
// (progress 0, whatever its delta); later steps report elapsed / duration clamped to
// [0, 1]. A duration at or below FLT_EPSILON is raised to FLT_EPSILON, so an action of
// duration 0 completes on its second step. Main thread only.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

} // namespace kiln
