#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {
class AttrDictionary;
}

// One day of the retention calendar, from the configuration's
// "retention_calendar"."calendar_days" list.
struct RetentionCalendarDay {
    int32_t dayId = 0;
    int32_t month = 0;
    int32_t dayOfTheMonth = 0;
    int32_t rewardId = 0;
    std::string monthZip;
    std::string dayAssetName;
    std::string titleTid;

    // Every day of the configuration (none without "retention_calendar"). A day without
    // one of its integers raises ParseErrors::ParseException naming the field.
    static std::vector<RetentionCalendarDay> parseAll(const ostrel::AttrDictionary& config);
    static RetentionCalendarDay parse(const ostrel::AttrDictionary& day);
};

// User-data key of the days claimed in the current month.
inline constexpr const char* kClaimedDaysThisMonthKey = "claimed_days_this_month";
// Configuration key of the calendar's cycle (also read by the seed shop).
inline constexpr const char* kCycleLengthKey = "CYCLE_LENGTH";
