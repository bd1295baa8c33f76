#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <string>

namespace ostrel {

// One local notification the game asks the notification centre to show: its texts, the
// custom data (the game files its own identifier under "notification_id") and the time
// rule of getFireTime. A plain value, copied into the centre's pending list.
class Notification {
public:
    // How baseTime and timeOffset combine into the fire time.
    enum TimeMode : int32_t {
        TimeModeAbsolute = 0,
        TimeModeBefore = 1, // fires timeOffset before baseTime
        TimeModeAfter = 2, // fires timeOffset after baseTime
    };

    Notification() = default;
    Notification(const Notification&) = default;
    Notification& operator=(const Notification&) = default;
    virtual ~Notification() = default;

    // The moment the notification fires, in the unit of baseTime (signed 64-bit).
    int64_t getFireTime() const;

    std::string identifier;
    std::string title;
    std::string body;
    std::string sound;
    std::string category;
    std::string action;
    AttrDictionary customData;
    int32_t badge = 0;
    int64_t repeatInterval = 0;
    int64_t baseTime = 0;
    int32_t timeMode = TimeModeAbsolute;
    int64_t timeOffset = 0;
};

} // namespace ostrel
