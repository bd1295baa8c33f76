#include "ostrel/state/StateMachine.h"

#include "ostrel/state/IState.h"
#include "ostrel/state/IsoNodeState.h"

#include <unordered_set>
#include <utility>

namespace ostrel {

StateMachine::~StateMachine()
{
    std::unordered_set<IState*> deleted;
    auto destroy = [&deleted](IState* state) {
        if (state != nullptr && deleted.insert(state).second) {
            delete state;
        }
    };
    if (!_stack.empty()) {
        IState* current = _stack.front();
        _stack.pop_front();
        current->onExit();
        destroy(current);
    }
    for (IState* state : _stack) {
        destroy(state);
    }
    _stack.clear();
    destroy(_defaultState);
    _defaultState = nullptr;
    std::deque<Operation> pending = std::move(_pending);
    for (const Operation& operation : pending) {
        destroy(operation.state);
    }
}

void StateMachine::enqueue(IState* state, std::function<void()> run)
{
    _pending.push_back(Operation { _nextSequence++, state, std::move(run) });
}

void StateMachine::changeState(IState* state)
{
    enqueue(state, [this, state] { replaceCurrent(state); });
    enqueue(nullptr, [this, state] { enterIfCurrent(state); });
}

void StateMachine::setDefaultState(IState* state)
{
    enqueue(state, [this, state] { makeDefault(state); });
    enqueue(nullptr, [this, state] { enterIfCurrent(state); });
}

void StateMachine::popState()
{
    enqueue(nullptr, [this] { popCurrent(); });
    enqueue(nullptr, [this] { enterCurrent(); });
}

void StateMachine::runPending()
{
    if (_pending.empty()) {
        return;
    }
    // Taken off the queue before it runs, so that what it queues lands behind the rest.
    Operation operation = std::move(_pending.front());
    _pending.pop_front();
    operation.run();
}

void StateMachine::runPendingOperations()
{
    // Operations are numbered as they are queued: anything numbered from here on was queued
    // during this run and waits. A nested run (a state applying changes from its callback)
    // may already have taken some of ours; the loop simply finds fewer.
    const std::uint64_t limit = _nextSequence;
    while (!_pending.empty() && _pending.front().sequence < limit) {
        runPending();
    }
}

IsoNodeState* StateMachine::getCurrentIsoNodeState() const
{
    return dynamic_cast<IsoNodeState*>(getCurrentState());
}

void StateMachine::exitCurrent()
{
    IState* current = _stack.front();
    // onExit may queue operations but never sees itself deleted before it returns.
    const bool deleteIt = current->onExit();
    _stack.pop_front();
    if (deleteIt) {
        if (_defaultState == current) {
            _defaultState = nullptr;
        }
        delete current;
    }
}

void StateMachine::replaceCurrent(IState* state)
{
    if (!_stack.empty()) {
        exitCurrent();
    }
    if (state != nullptr) {
        _stack.push_front(state);
    }
}

void StateMachine::makeDefault(IState* state)
{
    _defaultState = state;
    if (_stack.empty() && state != nullptr) {
        _stack.push_front(state);
    }
}

void StateMachine::popCurrent()
{
    if (_stack.empty()) {
        return;
    }
    exitCurrent();
    if (_stack.empty() && _defaultState != nullptr) {
        _stack.push_front(_defaultState);
    }
}

void StateMachine::enterIfCurrent(IState* state)
{
    if (state != nullptr && getCurrentState() == state) {
        state->onEnter();
    }
}

void StateMachine::enterCurrent()
{
    if (IState* current = getCurrentState()) {
        current->onEnter();
    }
}

} // namespace ostrel
