#pragma once

// Gestures for the pan-and-zoom and paging tests: two-finger touches and wheel notches
// through the GL view and the event dispatcher, points in GL coordinates (origin bottom
// left).

#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventMouse.h"
#include "kiln/ui/WidgetTestSupport.h"

namespace kiln::test {

class GestureTest : public UiTest {
protected:
    // Both fingers (ids 0 and 1) in one event of the given phase.
    void twoFingers(int phase, const Vec2& a, const Vec2& b)
    {
        intptr_t ids[2] = { 0, 1 };
        float xs[2] = { a.x, b.x };
        float ys[2] = { height - a.y, height - b.y };
        if (phase == 0)
            view->handleTouchesBegin(2, ids, xs, ys);
        else if (phase == 1)
            view->handleTouchesMove(2, ids, xs, ys);
        else
            view->handleTouchesEnd(2, ids, xs, ys);
    }
    void wheel(const Vec2& at, float amount)
    {
        EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
        event.setScrollData(0, amount);
        event.setCursorPosition(at.x, height - at.y);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
};

} // namespace kiln::test
