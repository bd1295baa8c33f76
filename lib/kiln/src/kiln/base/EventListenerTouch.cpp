#include "kiln/base/EventListenerTouch.h"

#include <algorithm>

namespace kiln {

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const EventListener::ListenerID EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";

void EventListenerTouch::addClaimedTouches(const std::vector<Touch*>& touches)
{
    _claimedTouches.insert(_claimedTouches.end(), touches.begin(), touches.end());
}

bool EventListenerTouch::removeClaimedTouch(Touch* touch)
{
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    if (it == _claimedTouches.end())
        return false;
    _claimedTouches.erase(it);
    return true;
}

void EventListenerTouch::removeClaimedTouches(const std::vector<Touch*>& touches)
{
    for (Touch* touch : touches)
        removeClaimedTouch(touch);
}

bool EventListenerTouch::hasClaimedTouch(Touch* touch) const
{
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createAutoreleased(new EventListenerTouchOneByOne(), [](auto* l) { return l->init(); });
}

bool EventListenerTouchOneByOne::init()
{
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* copy = new EventListenerTouchOneByOne();
    if (!copy->init()) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_claimedTouches = _claimedTouches;
    copy->_needSwallow = _needSwallow;
    copy->_isExclusive = _isExclusive;
    return copy;
}

void EventListenerTouchOneByOne::cancelClaimedTouches()
{
    // Work on a copy: a cancel callback may unregister this listener or claim again.
    std::vector<Touch*> claimed;
    claimed.swap(_claimedTouches);
    if (onTouchCancelled) {
        for (Touch* touch : claimed)
            onTouchCancelled(touch, nullptr);
    }
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    return createAutoreleased(new EventListenerTouchAllAtOnce(), [](auto* l) { return l->init(); });
}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* copy = new EventListenerTouchAllAtOnce();
    if (!copy->init()) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

void EventListenerTouchAllAtOnce::cancelClaimedTouches()
{
    std::vector<Touch*> claimed;
    claimed.swap(_claimedTouches);
    if (onTouchesCancelled)
        onTouchesCancelled(claimed, nullptr);
}

} // namespace kiln
