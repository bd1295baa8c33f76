#pragma once

namespace kiln {

class ActionInterval;

// Implemented by transitions that wrap their movement in an ease of their own choice.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

} // namespace kiln
