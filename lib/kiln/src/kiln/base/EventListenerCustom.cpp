#include "kiln/base/EventListenerCustom.h"

namespace kiln {

EventListenerCustom* EventListenerCustom::create(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback)
{
    return createAutoreleased(
        new EventListenerCustom(), [&](auto* l) { return l->init(eventName, callback); });
}

bool EventListenerCustom::init(
    const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    auto listener = [this](Event* event) {
        if (_onCustomEvent)
            _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerId, listener);
}

bool EventListenerCustom::checkAvailable()
{
    return EventListener::checkAvailable() && static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone()
{
    auto* copy = new EventListenerCustom();
    if (!copy->init(_listenerID, _onCustomEvent)) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    return copy;
}

} // namespace kiln
