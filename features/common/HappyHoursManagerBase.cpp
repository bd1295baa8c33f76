#include "features/common/HappyHoursManagerBase.h"

#include "features/offersystem/OfferSystemScheduleKeys.h"

HappyHoursManagerBase::HappyHoursManagerBase(const std::string& featureName)
    : schedulerKey(::happyHoursSchedulerKey(featureName))
{
}
