#pragma once

#include "kiln/2d/FiniteTimeAction.h"

namespace kiln {

// An action that happens at once: its first step applies it completely. Main thread only.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    bool isDone() const override { return true; }
    void step(float dt) override;
};

} // namespace kiln
