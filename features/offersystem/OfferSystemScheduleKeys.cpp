#include "features/offersystem/OfferSystemScheduleKeys.h"

#include "ostrel/localization/FormatPrintf.h"

OfferSystemScheduleKeys::OfferSystemScheduleKeys(int32_t offerId)
    : showIcon(ostrel::formatPrintf(std::string("offer_system_schedule_show_icon_%d"), offerId))
    , hideIcon(ostrel::formatPrintf(std::string("offer_system_schedule_hide_icon_%d"), offerId))
{
}

std::string happyHoursSchedulerKey(const std::string& featureName)
{
    return ostrel::formatPrintf(std::string("happy_hours_changed_%s_scheduler_key"), featureName);
}
