#pragma once

#include "kiln/base/Event.h"
#include "kiln/math/Vec2.h"

namespace kiln {

// A mouse button, move or scroll. The cursor is in window coordinates (y down, design
// units); the location getters convert it to GL coordinates through the director.
class EventMouse : public Event {
public:
    enum class MouseEventType {
        MOUSE_NONE = 0,
        MOUSE_DOWN = 1,
        MOUSE_UP = 2,
        MOUSE_MOVE = 3,
        MOUSE_SCROLL = 4,
    };

    static constexpr int BUTTON_UNSET = -1;
    static constexpr int BUTTON_LEFT = 0;
    static constexpr int BUTTON_RIGHT = 1;
    static constexpr int BUTTON_MIDDLE = 2;

    explicit EventMouse(MouseEventType mouseEventType);

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // The first update also sets the start point; the previous point keeps the old one.
    void setCursorPosition(float x, float y);
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }

    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    MouseEventType _mouseEventType;
    int _mouseButton = BUTTON_UNSET;
    float _x = 0.f;
    float _y = 0.f;
    float _scrollX = 0.f;
    float _scrollY = 0.f;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace kiln
