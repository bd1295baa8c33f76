#include "ostrel/state/StateIsoNodeInteractionDelegate.h"

#include "ostrel/state/IsoNodeState.h"

namespace ostrel {

StateIsoNodeInteractionDelegate::~StateIsoNodeInteractionDelegate() = default;

void StateIsoNodeInteractionDelegate::changeState(IsoNodeState* state)
{
    _stateMachine.changeState(state);
}

void StateIsoNodeInteractionDelegate::setDefaultState(IsoNodeState* state)
{
    _stateMachine.runPendingOperations();
    _stateMachine.setDefaultState(state);
}

void StateIsoNodeInteractionDelegate::popState()
{
    _stateMachine.popState();
}

void StateIsoNodeInteractionDelegate::applyPendingStateChanges()
{
    _stateMachine.runPendingOperations();
}

bool StateIsoNodeInteractionDelegate::update(IsoNode* node, float dt)
{
    _stateMachine.runPending();
    if (_stateMachine.hasPendingOperations()) {
        return false;
    }
    IsoNodeState* state = _stateMachine.getCurrentIsoNodeState();
    return state != nullptr && state->update(node, dt);
}

template <typename Event>
bool StateIsoNodeInteractionDelegate::forwardTouch(Event event, IsoNode* node, const kiln::Vec2& point)
{
    _stateMachine.runPendingOperations();
    IsoNodeState* state = _stateMachine.getCurrentIsoNodeState();
    return state != nullptr && (state->*event)(node, point);
}

bool StateIsoNodeInteractionDelegate::onTap(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onTap, node, point);
}

bool StateIsoNodeInteractionDelegate::onTouchBegan(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onTouchBegan, node, point);
}

bool StateIsoNodeInteractionDelegate::onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onTouchEndedAfterPan, node, point);
}

bool StateIsoNodeInteractionDelegate::onDragBegan(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onDragBegan, node, point);
}

bool StateIsoNodeInteractionDelegate::onDragMoved(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onDragMoved, node, point);
}

bool StateIsoNodeInteractionDelegate::onDragEnded(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onDragEnded, node, point);
}

bool StateIsoNodeInteractionDelegate::onReservedEvent1(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onReservedEvent1, node, point);
}

bool StateIsoNodeInteractionDelegate::onReservedEvent2(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onReservedEvent2, node, point);
}

bool StateIsoNodeInteractionDelegate::onTapPriority(IsoNode* node, const kiln::Vec2& point)
{
    return forwardTouch(&IsoNodeInteractionDelegate::onTapPriority, node, point);
}

} // namespace ostrel
