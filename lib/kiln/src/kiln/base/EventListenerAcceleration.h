#pragma once

#include "kiln/base/EventAcceleration.h"
#include "kiln/base/EventListener.h"

namespace kiln {

// Receives accelerometer samples (none arrive on the desktop).
class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    bool checkAvailable() override { return true; }
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

protected:
    EventListenerAcceleration() = default;
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

} // namespace kiln
