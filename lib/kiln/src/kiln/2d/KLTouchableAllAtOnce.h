#pragma once

#include "kiln/2d/Node.h"

#include <vector>

namespace kiln {

class Event;
class EventListenerTouchAllAtOnce;
class Touch;

// A node that owns an all-at-once touch listener bound to itself, for views that
// follow several fingers; a subclass overrides the four handlers. The listener
// follows the node's drawing order and stays paused while the node is not running.
// Main thread only.
class KLTouchableAllAtOnce : public Node {
public:
    // A plain node of this kind (allocated, initialised, autoreleased); null on failure.
    static KLTouchableAllAtOnce* create();

    // Cancel handlers may get a null event.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    void registerTouchListener();
    void unregisterTouchListener();

    EventListenerTouchAllAtOnce* getTouchListener() const { return _touchListener; }

protected:
    KLTouchableAllAtOnce();
    ~KLTouchableAllAtOnce() override;

private:
    EventListenerTouchAllAtOnce* _touchListener = nullptr;
};

} // namespace kiln
