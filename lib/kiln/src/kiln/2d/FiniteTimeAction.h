#pragma once

#include "kiln/2d/Action.h"

namespace kiln {

// An action with a duration in seconds (0 for instant actions). Main thread only.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

} // namespace kiln
