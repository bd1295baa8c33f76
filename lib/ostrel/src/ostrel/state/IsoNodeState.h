#pragma once

#include "ostrel/state/IState.h"
#include "ostrel/state/IsoNodeInteractionDelegate.h"

namespace ostrel {

// A state of a map node (a building's idle, working or finished state): it is entered and
// exited by the node's StateMachine and answers the node's events itself while it is the
// current state. The event defaults handle nothing; onEnter and onExit are the state's own.
class IsoNodeState : public IsoNodeInteractionDelegate, public IState {
public:
    ~IsoNodeState() override;
};

} // namespace ostrel
