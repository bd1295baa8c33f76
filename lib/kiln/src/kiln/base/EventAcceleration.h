#pragma once

#include "kiln/base/Event.h"

namespace kiln {

// An accelerometer sample. No desktop device produces one; the type exists so that
// acceleration listeners keep their signature.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc)
        : Event(Type::ACCELERATION)
        , _acc(acc)
    {
    }

    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

} // namespace kiln
