#pragma once

namespace ostrel {

// One state of a StateMachine. The machine calls onEnter once the state has become the
// current one, and onExit when it is replaced or popped; onExit answers whether the machine
// must delete the state (true) or whether its owner keeps it for reuse (false).
class IState {
public:
    virtual ~IState();
    virtual void onEnter() = 0;
    virtual bool onExit() = 0;
};

} // namespace ostrel
