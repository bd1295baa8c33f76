#pragma once

#include "kiln/2d/Node.h"
#include "kiln/base/EventKeyboard.h"

#include <vector>

namespace kiln {

class Event;
class EventListener;
class Touch;
struct Acceleration;

// A node that fills the window and can take input: it owns optional touch, keyboard and
// accelerometer listeners registered at its own scene-graph priority and forwards their
// events to its overridable handlers. Listeners follow the layer: they are paused while it
// is not running and removed with it. Touches come all at once (mode 0) or one by one
// (mode 1, with swallow and exclusive flags). Main thread only.
class Layer : public Node {
public:
    enum TouchMode : int32_t {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    static Layer* create();

    ~Layer() override;

    std::string getDescription() const override;
    bool init() override;

    // One-by-one callbacks; the layer claims every touch it is offered.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All-at-once callbacks.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    // Registers (true) or removes (false) the touch listener; nothing when unchanged.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // The three setters below re-create an enabled listener when the value changes.
    virtual void setTouchMode(int32_t mode);
    virtual int32_t getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual void setExclusiveTouch(bool exclusive);
    virtual bool isExclusiveTouch() const { return _exclusiveTouch; }

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // No accelerometer on the desktop: nothing to configure.
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);

    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    EventListener* getTouchListener() const { return _touchListener; }
    EventListener* getKeyboardListener() const { return _keyboardListener; }
    EventListener* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // Each listener is retained by the layer as well as by the dispatcher, so that a
    // listener the dispatcher dropped (a director reset) is never touched after its end.
    EventListener* _touchListener = nullptr;
    EventListener* _keyboardListener = nullptr;
    EventListener* _accelerationListener = nullptr;
    int32_t _touchMode = ALL_AT_ONCE;
    bool _swallowsTouches = true;
    bool _exclusiveTouch = false;

private:
    void dropListener(EventListener*& listener);
};

} // namespace kiln
