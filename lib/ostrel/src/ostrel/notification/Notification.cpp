#include "ostrel/notification/Notification.h"

namespace ostrel {

int64_t Notification::getFireTime() const
{
    switch (timeMode) {
    case TimeModeBefore:
        return baseTime - timeOffset;
    case TimeModeAfter:
        return baseTime + timeOffset;
    default:
        return baseTime;
    }
}

} // namespace ostrel
