#include "features/retentioncalendar/RetentionCalendarDay.h"

#include "features/gamedata/RequiredFields.h"
#include "ostrel/util/AttrList.h"

RetentionCalendarDay RetentionCalendarDay::parse(const ostrel::AttrDictionary& item)
{
    RetentionCalendarDay day;
    day.dayId = gamedata::requireInt(item, "day_id");
    day.month = gamedata::requireInt(item, "month");
    day.dayOfTheMonth = gamedata::requireInt(item, "day_of_the_month");
    day.rewardId = gamedata::requireInt(item, "reward_id");
    day.monthZip = gamedata::optionalString(item, "month_zip");
    day.dayAssetName = gamedata::optionalString(item, "day_asset_name");
    day.titleTid = gamedata::optionalString(item, "title_tid");
    return day;
}

std::vector<RetentionCalendarDay> RetentionCalendarDay::parseAll(const ostrel::AttrDictionary& config)
{
    std::vector<RetentionCalendarDay> days;
    if (!config.contains("retention_calendar"))
        return days;
    for (const ostrel::Attr* item : config.getDictionary("retention_calendar").getList("calendar_days"))
        days.push_back(parse(item->asDictionary()));
    return days;
}
