#include "ostrel/state/IsoNodeInteractionDelegate.h"

namespace ostrel {

IsoNodeInteractionDelegate::~IsoNodeInteractionDelegate() = default;

bool IsoNodeInteractionDelegate::update(IsoNode*, float)
{
    return false;
}
bool IsoNodeInteractionDelegate::onTap(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onTouchBegan(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onTouchEndedAfterPan(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onDragBegan(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onDragMoved(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onDragEnded(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onReservedEvent1(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onReservedEvent2(IsoNode*, const kiln::Vec2&)
{
    return false;
}
bool IsoNodeInteractionDelegate::onTapPriority(IsoNode*, const kiln::Vec2&)
{
    return false;
}

} // namespace ostrel
