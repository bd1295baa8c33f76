#pragma once

#include "kiln/2d/Node.h"

namespace kiln {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// A node that owns a one-by-one touch listener bound to itself: a subclass overrides
// the four handlers. The listener swallows the touches it claims and is exclusive:
// while this node holds a touch, no other listener receives new touches and the
// others lose theirs. Only touches whose `onTouchBegan` returned true are followed.
// The listener follows the node's drawing order and stays paused while the node is
// not running. Main thread only.
class KLTouchable : public Node {
public:
    // A plain node of this kind (allocated, initialised, autoreleased); null on failure.
    static KLTouchable* create();

    // Handlers called through the listener; cancel handlers may get a null event.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Switch touch handling on and off; each does nothing when already in that state.
    void registerTouchListener();
    void unregisterTouchListener();

    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

protected:
    KLTouchable();
    ~KLTouchable() override;

private:
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

} // namespace kiln
