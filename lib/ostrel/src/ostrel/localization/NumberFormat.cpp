#include "ostrel/localization/NumberFormat.h"

#include "ostrel/localization/FormatPrintf.h"
#include "ostrel/localization/LocalizedString.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

namespace ostrel {

namespace {

std::string localized(const char* key, const char* defaultText)
{
    return LocalizedString(key, defaultText, "").str();
}

struct AbbreviationUnit {
    int64_t unit;
    const char* key;
    const char* defaultText;
};

const std::vector<AbbreviationUnit>& abbreviationUnits()
{
    static const std::vector<AbbreviationUnit> units {
        { 1000000000, "numberFormat.NumberBillion", "B" },
        { 1000000, "numberFormat.NumberMillion", "M" },
        { 1000, "numberFormat.NumberThousands", "K" },
    };
    return units;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Copies the integer part text[0..end) right to left, putting the separator before
// every third character that has a digit to its left.
void prependGroupedInteger(
    std::string& result, const std::string& text, size_t end, const std::string& separator)
{
    size_t counter = 1;
    for (size_t pos = end; pos-- > 0; ++counter) {
        result.insert(0, 1, text[pos]);
        if (counter % 3 == 0 && counter < text.size() && pos > 0 && isDigit(text[pos - 1]))
            result.insert(0, separator);
    }
}

std::string streamed(float value, int precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(precision);
    out << value;
    return out.str();
}

struct DurationParts {
    int64_t days;
    int64_t hours;
    int64_t minutes;
    int64_t seconds;
};

DurationParts split(int64_t s)
{
    return { s / 86400, s / 3600 % 24, s / 60 % 60, s % 60 };
}

std::string daysLower()
{
    return localized("numberFormat.DaysLower", "d");
}
std::string hoursLower()
{
    return localized("numberFormat.HoursLower", "h");
}
std::string minutesLower()
{
    return localized("numberFormat.MinutesLower", "m");
}
std::string secondsLower()
{
    return localized("numberFormat.SecondsLower", "s");
}

} // namespace

std::string NumberFormat::formatDecimal(float value, int precision)
{
    const std::string text = streamed(value, precision);
    const bool hasFraction = value != std::trunc(value);
    std::string result;
    size_t integerEnd = text.size();
    if (hasFraction) {
        const size_t point = text.rfind('.');
        if (point != std::string::npos) {
            result = localized("numberFormat.DecimalNumberSeparator", ".") + text.substr(point + 1);
            integerEnd = point;
        } else {
            // No point in the text (exponent form such as 1e-05): the whole text is
            // copied as it is.
            return text;
        }
    }
    prependGroupedInteger(result, text, integerEnd, localized("numberFormat.CommaNumberSeparator", ","));
    return result;
}

std::string NumberFormat::formatGrouped(int64_t value)
{
    const std::string text = std::to_string(value);
    std::string result;
    prependGroupedInteger(result, text, text.size(), localized("numberFormat.CommaNumberSeparator", ","));
    return result;
}

std::string NumberFormat::formatAbbreviated(int64_t value, int precision)
{
    for (const auto& row : abbreviationUnits()) {
        if (value >= row.unit || value <= -row.unit) {
            const float quotient = static_cast<float>(value) / static_cast<float>(row.unit);
            // A quotient with more integer digits than the precision would be written in
            // exponent notation ("5e+03"); widen the precision so it reads "5,000".
            int digits = precision;
            const float magnitude = std::fabs(quotient);
            int integerDigits = 1;
            for (float limit = 10.0f; magnitude >= limit && integerDigits < 39; limit *= 10.0f)
                ++integerDigits;
            if (integerDigits > digits)
                digits = integerDigits;
            return formatDecimal(quotient, digits) + " " + localized(row.key, row.defaultText);
        }
    }
    return std::to_string(value);
}

std::string NumberFormat::formatAmount(int64_t value, int precision)
{
    if (value >= -999999 && value <= 999999)
        return formatGrouped(value);
    return formatAbbreviated(value, precision);
}

std::string NumberFormat::formatDuration(int64_t seconds, bool alwaysShowSeconds, bool showMinutesWithDays)
{
    const DurationParts p = split(seconds);
    std::string result;
    if (p.days > 0)
        result += std::to_string(p.days) + daysLower() + " ";
    if (p.hours > 0)
        result += std::to_string(p.hours) + hoursLower() + " ";
    if (p.minutes > 0 && (showMinutesWithDays || p.days == 0))
        result += std::to_string(p.minutes) + minutesLower() + " ";
    if (result.empty() || (p.seconds > 0 && (alwaysShowSeconds || (p.days == 0 && p.hours == 0))))
        result += std::to_string(p.seconds) + secondsLower();
    return result;
}

std::string NumberFormat::formatHoursMinutes(int64_t seconds)
{
    if (seconds < 60)
        return std::to_string(seconds) + secondsLower();
    const int64_t totalMinutes = seconds / 60;
    const int64_t hours = totalMinutes / 60;
    const int64_t minutes = totalMinutes % 60;
    std::string result;
    if (hours > 0)
        result += std::to_string(hours) + hoursLower() + " ";
    if (minutes > 0)
        result += std::to_string(minutes) + minutesLower();
    return result;
}

std::string NumberFormat::formatHoursMinutesSeconds(int64_t seconds)
{
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 % 60;
    const int64_t secs = seconds % 60;
    std::string result;
    if (hours > 0)
        result += std::to_string(hours) + hoursLower() + " ";
    if (minutes > 0)
        result += std::to_string(minutes) + minutesLower() + " ";
    if (secs > 0 || result.empty())
        result += std::to_string(secs) + secondsLower();
    return result;
}

std::string NumberFormat::formatClock(int64_t seconds)
{
    auto field = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return field(seconds / 3600) + ":" + field(seconds / 60 % 60) + ":" + field(seconds % 60);
}

std::string NumberFormat::formatDurationUnits(int64_t seconds, int maxUnits, bool longForm)
{
    const DurationParts p = split(seconds);
    const std::array<int64_t, 4> units { p.days, p.hours, p.minutes, p.seconds };
    int start = 3;
    for (int i = 0; i < 4; ++i) {
        if (units[static_cast<size_t>(i)] != 0) {
            start = i;
            break;
        }
    }
    std::string result;
    int emitted = 0;
    for (int i = start; i < 4 && emitted < maxUnits; ++i) {
        const int64_t v = units[static_cast<size_t>(i)];
        if (v > 0 || (i == 3 && emitted == 0)) {
            if (emitted > 0)
                result += " ";
            result += formatDurationUnit(units, i, longForm);
            ++emitted;
        }
    }
    return result;
}

std::string NumberFormat::formatDurationUnit(const std::array<int64_t, 4>& units, int index, bool longForm)
{
    if (index < 0 || index > 3)
        return std::string();
    std::string result = std::to_string(units[static_cast<size_t>(index)]);
    if (longForm)
        result += " ";
    static const char* const lowerKeys[] = { "numberFormat.DaysLower", "numberFormat.HoursLower",
        "numberFormat.MinutesLower", "numberFormat.SecondsLower" };
    static const char* const completeKeys[] = { "numberFormat.DaysComplete", "numberFormat.HoursComplete",
        "numberFormat.MinutesComplete", "numberFormat.SecondsComplete" };
    static const char* const defaults[] = { "d", "h", "m", "s" };
    result += localized(longForm ? completeKeys[index] : lowerKeys[index], defaults[index]);
    return result;
}

std::string NumberFormat::formatOrdinal(int64_t value)
{
    int64_t r = value % 100;
    if (r >= 0 && r > 20)
        r %= 10;
    std::string pattern;
    if (r == 1)
        pattern = localized("numberFormat.FirstPosition", "%sst");
    else if (r == 2)
        pattern = localized("numberFormat.SecondPosition", "%snd");
    else if (r == 3)
        pattern = localized("numberFormat.ThirdPosition", "%srd");
    else
        pattern = localized("numberFormat.NPosition", "%sth");
    return formatPrintf(pattern, formatGrouped(value));
}

int64_t NumberFormat::roundToSignificantDigits(int64_t value, int digits)
{
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string text = std::to_string(magnitude);
    if (digits < 0)
        digits = 0;
    if (static_cast<size_t>(digits) >= text.size())
        return value;
    const size_t kept = static_cast<size_t>(digits);
    // Unsigned arithmetic: the rounded magnitude can exceed the 64-bit signed range;
    // such results are clamped instead of wrapping around.
    unsigned __int128 rounded = kept > 0 ? std::stoull(text.substr(0, kept)) : 0;
    if (text[kept] >= '5')
        rounded += 1;
    for (size_t i = kept; i < text.size(); ++i)
        rounded *= 10;
    const unsigned __int128 limit = negative
        ? static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + 1
        : static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max());
    if (rounded > limit)
        rounded = limit;
    if (negative)
        return rounded == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(rounded);
    return static_cast<int64_t>(rounded);
}

std::string NumberFormat::formatLocalTime(
    int64_t secondsSince1970, const std::string& pattern, size_t bufferSize)
{
    if (bufferSize == 0)
        return std::string();
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    if (!localtime_r(&time, &local))
        return std::string();
    char stackBuffer[1016];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = stackBuffer;
    if (bufferSize > sizeof(stackBuffer)) {
        heapBuffer = std::make_unique<char[]>(bufferSize);
        buffer = heapBuffer.get();
    }
    const size_t written = std::strftime(buffer, bufferSize, pattern.c_str(), &local);
    return std::string(buffer, written);
}

} // namespace ostrel
