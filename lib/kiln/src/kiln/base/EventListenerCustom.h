#pragma once

#include "kiln/base/EventCustom.h"
#include "kiln/base/EventListener.h"

namespace kiln {

// Receives the custom events of one name; the name is the listener id.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(
        const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom() = default;
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace kiln
