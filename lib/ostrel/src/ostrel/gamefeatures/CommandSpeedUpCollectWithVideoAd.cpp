#include "ostrel/gamefeatures/CommandSpeedUpCollectWithVideoAd.h"

CommandSpeedUpCollectWithVideoAd::CommandSpeedUpCollectWithVideoAd(int32_t value)
    : ostrel::Command("speed_collect_with_video_ads", false, false)
{
    args.push(value);
}
