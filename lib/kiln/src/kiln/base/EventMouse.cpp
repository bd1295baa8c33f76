#include "kiln/base/EventMouse.h"

#include "kiln/base/Director.h"

namespace kiln {

EventMouse::EventMouse(MouseEventType mouseEventType)
    : Event(Type::MOUSE)
    , _mouseEventType(mouseEventType)
{
}

void EventMouse::setCursorPosition(float x, float y)
{
    _x = x;
    _y = y;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const
{
    return Director::getInstance()->convertToGL(_point);
}

Vec2 EventMouse::getPreviousLocation() const
{
    return Director::getInstance()->convertToGL(_prevPoint);
}

Vec2 EventMouse::getStartLocation() const
{
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 EventMouse::getDelta() const
{
    Vec2 now = getLocation();
    Vec2 before = getPreviousLocation();
    return Vec2(now.x - before.x, now.y - before.y);
}

} // namespace kiln
