#pragma once

// The "instant" easing of layout timelines: the wrapped action jumps to its end value at
// the start of its time span (progress 0 while the time is negative, 1 from then on).
// Main thread only.

#include "kiln/2d/ActionEase.h"

namespace kiln::kilnbuilder {

class KLBEaseInstant : public ActionEase {
public:
    // Null for a null action.
    static KLBEaseInstant* create(ActionInterval* action);

    KLBEaseInstant* clone() const override;
    KLBEaseInstant* reverse() const override;
    void update(float time) override;
};

} // namespace kiln::kilnbuilder
