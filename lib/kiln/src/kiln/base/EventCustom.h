#pragma once

#include "kiln/base/Event.h"

#include <string>

namespace kiln {

// A named notification with an optional untyped payload; listeners subscribe by name.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace kiln
