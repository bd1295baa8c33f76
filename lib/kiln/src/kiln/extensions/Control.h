#pragma once

#include "kiln/2d/Layer.h"
#include "kiln/base/Vector.h"
#include "kiln/extensions/Invocation.h"

#include <map>
#include <memory>
#include <string>

namespace kiln {

class EventListenerTouchOneByOne;

namespace extension {

// Base of the controls that layouts create: enabled, selected and highlighted flags with a
// state, an exclusive swallowing one-by-one touch listener of its own, and per control event
// an ordered list of target-action pairs fired when the event is sent. Sending retains the
// control, so a handler may release the last outside reference. Main thread only.
class Control : public Layer {
public:
    // One value at a time.
    enum class State { NORMAL = 1, HIGH_LIGHTED = 2, DISABLED = 4, SELECTED = 8 };

    // A bit set of the nine control events; bits outside them are ignored.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static constexpr int kEventCount = 9;

    using Handler = Invocation::Handler;

    static Control* create();

    ~Control() override;

    bool init() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual void needsLayout() { }
    virtual void sendActionsForControlEvents(EventType events);
    virtual void addTargetWithActionForControlEvents(
        Ref* target, Handler action, EventType events, const std::string& name = "");
    virtual void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // The touch's location in this node's space.
    virtual Vec2 getTouchLocation(Touch* touch);
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return _state; }

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // False as soon as one ancestor is invisible.
    bool hasVisibleParents() const;
    void addTargetWithActionForControlEvent(
        Ref* target, Handler action, EventType event, const std::string& name);
    void removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType event);
    // The list of one event, created empty on first use.
    Vector<Invocation*>& dispatchListforControlEvent(EventType event);

    EventListenerTouchOneByOne* getTouchListener() const { return _controlTouchListener; }

protected:
    Control() = default;

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    bool _isOpacityModifyRGB = false;
    State _state = State::NORMAL;
    std::map<int, std::unique_ptr<Vector<Invocation*>>> _dispatchTable;
    EventListenerTouchOneByOne* _controlTouchListener = nullptr;
};

inline Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

} // namespace extension
} // namespace kiln
