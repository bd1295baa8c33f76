#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

// Display text for amounts, durations and ranks in the current language. Every word,
// unit and separator is a translation of a "numberFormat." key with a built-in
// default; digits come from stream formatting in the classic locale.
// Stateless apart from a constant unit table; reads the translation table, so call it
// on the main thread.
class NumberFormat {
public:
    // The value with `precision` significant digits and localised separators.
    static std::string formatDecimal(float value, int precision);
    // The integer with the localised thousands separator (-1,234,567).
    static std::string formatGrouped(int64_t value);
    // The value scaled to billions, millions or thousands: "1.23 M". Below 1,000 the
    // plain integer.
    static std::string formatAbbreviated(int64_t value, int precision);
    // formatGrouped up to six digits, formatAbbreviated beyond.
    static std::string formatAmount(int64_t value, int precision);
    // "1d 1h 1m " style: up to four units, a space after each of the first three.
    static std::string formatDuration(int64_t seconds, bool alwaysShowSeconds, bool showMinutesWithDays);
    static std::string formatHoursMinutes(int64_t seconds);
    // Hours not wrapped into days: "25h 1m 1s".
    static std::string formatHoursMinutesSeconds(int64_t seconds);
    // "hh:mm:ss" with hours of any width.
    static std::string formatClock(int64_t seconds);
    // At most maxUnits non-zero units joined by one space ("1d 2h").
    static std::string formatDurationUnits(int64_t seconds, int maxUnits, bool longForm);
    // One unit (0 days, 1 hours, 2 minutes, 3 seconds) of a split duration.
    static std::string formatDurationUnit(const std::array<int64_t, 4>& units, int index, bool longForm);
    // The value as a rank: 1st, 22nd, 111th.
    static std::string formatOrdinal(int64_t value);
    // The value rounded to its first `digits` digits: (125000, 2) gives 130000.
    static int64_t roundToSignificantDigits(int64_t value, int digits);
    // The time in the local time zone through strftime into a buffer of bufferSize
    // bytes; the text up to its terminator.
    static std::string formatLocalTime(
        int64_t secondsSince1970, const std::string& pattern, size_t bufferSize);
};

} // namespace ostrel
