#pragma once

#include "kiln/math/Vec2.h"

namespace ostrel {

class IsoNode;

// Receives the per-frame update and the touches of one isometric map node. Every touch
// operation takes the node and the touch point and answers whether it handled the event;
// the defaults handle nothing. Main thread only.
class IsoNodeInteractionDelegate {
public:
    virtual ~IsoNodeInteractionDelegate();

    virtual bool update(IsoNode* node, float dt);
    virtual bool onTap(IsoNode* node, const kiln::Vec2& point);
    virtual bool onTouchBegan(IsoNode* node, const kiln::Vec2& point);
    virtual bool onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& point);
    virtual bool onDragBegan(IsoNode* node, const kiln::Vec2& point);
    virtual bool onDragMoved(IsoNode* node, const kiln::Vec2& point);
    virtual bool onDragEnded(IsoNode* node, const kiln::Vec2& point);
    // Two notifications that the map scene never raises; kept so that delegates written
    // for them still have a slot.
    virtual bool onReservedEvent1(IsoNode* node, const kiln::Vec2& point);
    virtual bool onReservedEvent2(IsoNode* node, const kiln::Vec2& point);
    // Asked before onTap when a touch ends on the node; true consumes the tap.
    virtual bool onTapPriority(IsoNode* node, const kiln::Vec2& point);
};

} // namespace ostrel
