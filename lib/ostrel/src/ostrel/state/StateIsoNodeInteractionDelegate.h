#pragma once

#include "ostrel/state/IsoNodeInteractionDelegate.h"
#include "ostrel/state/StateMachine.h"

namespace ostrel {

// The interaction delegate of a node whose behaviour is a set of states: it owns a
// StateMachine of IsoNodeStates and passes the node's events to the current one.
// Before every touch event it applies all state changes queued so far, so the state that
// answers is the one current after them. update applies at most one queued change per frame
// and reaches the state only once no change is left, so a chain of changes takes one frame
// each and a state never updates before it has been entered.
// A machine without a current state ignores every event. Main thread only.
class StateIsoNodeInteractionDelegate : public IsoNodeInteractionDelegate {
public:
    StateIsoNodeInteractionDelegate() = default;
    ~StateIsoNodeInteractionDelegate() override;

    // Queues the replacement of the current state by state; the machine owns it from here.
    void changeState(IsoNodeState* state);
    // Applies every queued change first, then queues state as the default (bottom) state.
    void setDefaultState(IsoNodeState* state);
    // Queues the removal of the current state (the default state takes over).
    void popState();
    // Applies every change queued at the time of the call.
    void applyPendingStateChanges();

    IsoNodeState* getCurrentState() const { return _stateMachine.getCurrentIsoNodeState(); }
    StateMachine& getStateMachine() { return _stateMachine; }
    const StateMachine& getStateMachine() const { return _stateMachine; }

    bool update(IsoNode* node, float dt) override;
    bool onTap(IsoNode* node, const kiln::Vec2& point) override;
    bool onTouchBegan(IsoNode* node, const kiln::Vec2& point) override;
    bool onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragBegan(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragMoved(IsoNode* node, const kiln::Vec2& point) override;
    bool onDragEnded(IsoNode* node, const kiln::Vec2& point) override;
    bool onReservedEvent1(IsoNode* node, const kiln::Vec2& point) override;
    bool onReservedEvent2(IsoNode* node, const kiln::Vec2& point) override;
    bool onTapPriority(IsoNode* node, const kiln::Vec2& point) override;

private:
    template <typename Event> bool forwardTouch(Event event, IsoNode* node, const kiln::Vec2& point);

    StateMachine _stateMachine;
};

} // namespace ostrel
