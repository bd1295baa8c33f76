#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>

namespace ostrel {

class IState;
class IsoNodeState;

// A stack of states whose front is the current state, a default state to fall back to, and
// a queue of pending operations. Changing state only queues work: the owner applies it later
// (runPending one operation at a time, runPendingOperations for everything queued so far), so
// a state may ask for its successor from inside its own callbacks. A state's onExit always
// runs before its successor is stored, and onEnter runs one queued step later, only for a
// state that is still current by then.
//
// Ownership: the machine deletes a state when its onExit answers true, and at destruction it
// deletes every state it still holds (see the destructor). States whose onExit answers false
// are reused by their owner while they are out of the machine. Main thread only; operations
// may queue further operations, but a state must not destroy its own machine.
class StateMachine {
public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    // The current state gets onExit and is deleted whatever it answers; every other state
    // the machine holds (further down the stack, the default state, states handed to queued
    // operations that never ran) is deleted without onExit, each once. Queued operations
    // do not run.
    ~StateMachine();

    // Queues: replace the current state by state, then enter state if it is current.
    void changeState(IState* state);
    // Queues: make state the default state (and the current one when the stack is empty),
    // then enter state if it is current.
    void setDefaultState(IState* state);
    // Queues: pop the current state (falling back to the default state when the stack
    // becomes empty), then enter whichever state is current.
    void popState();

    // Runs the oldest queued operation, if any.
    void runPending();
    // Runs the operations queued before this call, oldest first; operations they queue
    // wait for the next run.
    void runPendingOperations();
    bool hasPendingOperations() const { return !_pending.empty(); }
    std::size_t pendingOperationCount() const { return _pending.size(); }

    IState* getCurrentState() const { return _stack.empty() ? nullptr : _stack.front(); }
    // The current state seen as a map node's state; null when there is none or it is not one.
    IsoNodeState* getCurrentIsoNodeState() const;
    IState* getDefaultState() const { return _defaultState; }
    std::size_t stackSize() const { return _stack.size(); }

private:
    struct Operation {
        std::uint64_t sequence = 0;
        // The state the operation hands to the machine, so that destruction can free a
        // state whose operation never ran.
        IState* state = nullptr;
        std::function<void()> run;
    };

    void enqueue(IState* state, std::function<void()> run);
    void replaceCurrent(IState* state);
    void makeDefault(IState* state);
    void popCurrent();
    void enterIfCurrent(IState* state);
    void enterCurrent();
    // Calls onExit on the current state and removes it, deleting it when onExit asks for it.
    void exitCurrent();

    std::list<IState*> _stack;
    IState* _defaultState = nullptr;
    std::deque<Operation> _pending;
    std::uint64_t _nextSequence = 0;
};

} // namespace ostrel
