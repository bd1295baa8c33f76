#pragma once

#include "kiln/base/EventListener.h"

#include <functional>
#include <vector>

namespace kiln {

class Touch;

// Common base of the two touch listener kinds: the touches this listener claimed (not
// retained) and the operation that reports them all as cancelled. Cancel callbacks
// are called with a null event.
class EventListenerTouch : public EventListener {
public:
    virtual void cancelClaimedTouches() = 0;

    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }
    void addClaimedTouch(Touch* touch) { _claimedTouches.push_back(touch); }
    void addClaimedTouches(const std::vector<Touch*>& touches);
    // Removes the first entry of each touch; false when it was not claimed.
    bool removeClaimedTouch(Touch* touch);
    void removeClaimedTouches(const std::vector<Touch*>& touches);
    bool hasClaimedTouch(Touch* touch) const;

protected:
    std::vector<Touch*> _claimedTouches;
};

// Receives each touch by itself. Only touches whose began callback returned true are
// followed (claimed); a swallowing listener hides its claimed touches from listeners
// served after it; an exclusive one becomes the dispatcher's only receiver of new
// touches while it holds one.
class EventListenerTouchOneByOne : public EventListenerTouch {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    void setExclusiveTouch(bool exclusive) { _isExclusive = exclusive; }
    bool isExclusiveTouch() const { return _isExclusive; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;
    void cancelClaimedTouches() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    EventListenerTouchOneByOne() = default;
    bool init();

    bool _needSwallow = false;
    bool _isExclusive = false;
};

// Receives all touches of an event at once, claiming every touch it got at began.
class EventListenerTouchAllAtOnce : public EventListenerTouch {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;
    void cancelClaimedTouches() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

} // namespace kiln
