#pragma once

#include "ostrel/net/Command.h"

#include <cstdint>

// "speed_collect_with_video_ads": speeds a collection up after a rewarded video. Not
// urgent, not sent while the queue holds, no answer handling.
class CommandSpeedUpCollectWithVideoAd : public ostrel::Command {
public:
    explicit CommandSpeedUpCollectWithVideoAd(int32_t value);
};
