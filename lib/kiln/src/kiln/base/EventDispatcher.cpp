#include "kiln/base/EventDispatcher.h"

#include "kiln/base/EventCustom.h"

namespace kiln {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::removeEventListenersForTarget(Node*, bool) { }

void EventDispatcher::removeAllEventListeners() { }

void EventDispatcher::pauseEventListenersForTarget(Node*, bool) { }

void EventDispatcher::resumeEventListenersForTarget(Node*, bool) { }

void EventDispatcher::setDirtyForNode(Node*) { }

void EventDispatcher::dispatchEvent(Event*) { }

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

} // namespace kiln
