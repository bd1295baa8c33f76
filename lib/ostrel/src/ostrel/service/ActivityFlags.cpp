#include "ostrel/service/ActivityFlags.h"

namespace ostrel {

std::atomic<uint32_t>& activityFlags()
{
    static std::atomic<uint32_t> flags { 0 };
    return flags;
}

void setActivityFlag(uint32_t bits)
{
    activityFlags().fetch_or(bits);
}

void clearActivityFlag(uint32_t bits)
{
    activityFlags().fetch_and(~bits);
}

bool hasActivityFlag(uint32_t bits)
{
    return (activityFlags().load() & bits) == bits;
}

} // namespace ostrel
