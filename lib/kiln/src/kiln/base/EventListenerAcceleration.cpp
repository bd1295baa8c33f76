#include "kiln/base/EventListenerAcceleration.h"

namespace kiln {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(
    const std::function<void(Acceleration*, Event*)>& callback)
{
    return createAutoreleased(new EventListenerAcceleration(), [&](auto* l) { return l->init(callback); });
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto listener = [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        if (onAccelerationEvent) {
            Acceleration acc = accEvent->getAcceleration();
            onAccelerationEvent(&acc, event);
        }
    };
    onAccelerationEvent = callback;
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, listener);
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    auto* copy = new EventListenerAcceleration();
    if (!copy->init(onAccelerationEvent)) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    return copy;
}

} // namespace kiln
