#include "ostrel/localization/NumberFormat.h"
#include "ostrel/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ostrel::LocalizationTable;
using N = ostrel::NumberFormat;

namespace {

class NumberFormat : public ::testing::Test {
protected:
    void SetUp() override { LocalizationTable::defaultInstance().clear(); }
    void TearDown() override { LocalizationTable::defaultInstance().clear(); }
};

struct Row {
    const char* call;
    std::function<std::string()> run;
    const char* expected;
};

} // namespace

// One row per call with no translations loaded, so every word takes its default.
TEST_F(NumberFormat, Table)
{
    const std::vector<Row> rows {
        { "formatAmount(999999,3)", [] { return N::formatAmount(999999, 3); }, "999,999" },
        { "formatAmount(1000000,3)", [] { return N::formatAmount(1000000, 3); }, "1 M" },
        { "formatAmount(1234567,3)", [] { return N::formatAmount(1234567, 3); }, "1.23 M" },
        { "formatAmount(-2500000,3)", [] { return N::formatAmount(-2500000, 3); }, "-2.5 M" },
        { "formatAmount(-999999,3)", [] { return N::formatAmount(-999999, 3); }, "-999,999" },
        { "formatAbbreviated(999,3)", [] { return N::formatAbbreviated(999, 3); }, "999" },
        { "formatAbbreviated(1500,3)", [] { return N::formatAbbreviated(1500, 3); }, "1.5 K" },
        { "formatAbbreviated(1000,3)", [] { return N::formatAbbreviated(1000, 3); }, "1 K" },
        // Fixed notation where the stream would write "5e+03 B".
        { "formatAbbreviated(5e12,3)", [] { return N::formatAbbreviated(5000000000000, 3); }, "5,000 B" },
        { "formatGrouped(-1234567)", [] { return N::formatGrouped(-1234567); }, "-1,234,567" },
        { "formatGrouped(-123)", [] { return N::formatGrouped(-123); }, "-123" },
        { "formatGrouped(0)", [] { return N::formatGrouped(0); }, "0" },
        { "formatGrouped(123456)", [] { return N::formatGrouped(123456); }, "123,456" },
        { "formatDecimal(1234.5,5)", [] { return N::formatDecimal(1234.5f, 5); }, "1,234.5" },
        { "formatDecimal(-1234567,7)", [] { return N::formatDecimal(-1234567.0f, 7); }, "-1,234,567" },
        { "formatDuration(90061,f,t)", [] { return N::formatDuration(90061, false, true); }, "1d 1h 1m " },
        { "formatDuration(0,f,t)", [] { return N::formatDuration(0, false, true); }, "0s" },
        { "formatDuration(59,f,t)", [] { return N::formatDuration(59, false, true); }, "59s" },
        { "formatDuration(3600,f,t)", [] { return N::formatDuration(3600, false, true); }, "1h " },
        { "formatDuration(86460,f,f)", [] { return N::formatDuration(86460, false, false); }, "1d " },
        { "formatDuration(86460,f,t)", [] { return N::formatDuration(86460, false, true); }, "1d 1m " },
        { "formatDuration(90061,t,t)", [] { return N::formatDuration(90061, true, true); }, "1d 1h 1m 1s" },
        { "formatHoursMinutes(3600)", [] { return N::formatHoursMinutes(3600); }, "1h " },
        { "formatHoursMinutes(3660)", [] { return N::formatHoursMinutes(3660); }, "1h 1m" },
        { "formatHoursMinutes(45)", [] { return N::formatHoursMinutes(45); }, "45s" },
        { "formatHoursMinutesSeconds(90061)", [] { return N::formatHoursMinutesSeconds(90061); },
            "25h 1m 1s" },
        { "formatHoursMinutesSeconds(0)", [] { return N::formatHoursMinutesSeconds(0); }, "0s" },
        { "formatClock(360000)", [] { return N::formatClock(360000); }, "100:00:00" },
        { "formatClock(5)", [] { return N::formatClock(5); }, "00:00:05" },
        { "formatDurationUnits(93784,2,f)", [] { return N::formatDurationUnits(93784, 2, false); }, "1d 2h" },
        { "formatDurationUnits(86403,2,f)", [] { return N::formatDurationUnits(86403, 2, false); }, "1d 3s" },
        { "formatDurationUnits(0,2,f)", [] { return N::formatDurationUnits(0, 2, false); }, "0s" },
        { "formatDurationUnits(60,1,t)", [] { return N::formatDurationUnits(60, 1, true); }, "1 m" },
        { "formatOrdinal(1)", [] { return N::formatOrdinal(1); }, "1st" },
        { "formatOrdinal(2)", [] { return N::formatOrdinal(2); }, "2nd" },
        { "formatOrdinal(3)", [] { return N::formatOrdinal(3); }, "3rd" },
        { "formatOrdinal(4)", [] { return N::formatOrdinal(4); }, "4th" },
        { "formatOrdinal(11)", [] { return N::formatOrdinal(11); }, "11th" },
        { "formatOrdinal(12)", [] { return N::formatOrdinal(12); }, "12th" },
        { "formatOrdinal(13)", [] { return N::formatOrdinal(13); }, "13th" },
        { "formatOrdinal(21)", [] { return N::formatOrdinal(21); }, "21st" },
        { "formatOrdinal(22)", [] { return N::formatOrdinal(22); }, "22nd" },
        { "formatOrdinal(111)", [] { return N::formatOrdinal(111); }, "111th" },
        { "formatOrdinal(1001)", [] { return N::formatOrdinal(1001); }, "1,001st" },
        { "formatOrdinal(-1)", [] { return N::formatOrdinal(-1); }, "-1th" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.run(), row.expected) << row.call;
}

TEST_F(NumberFormat, RoundToSignificantDigits)
{
    EXPECT_EQ(N::roundToSignificantDigits(123456, 2), 120000);
    EXPECT_EQ(N::roundToSignificantDigits(125000, 2), 130000);
    EXPECT_EQ(N::roundToSignificantDigits(999, 2), 1000);
    EXPECT_EQ(N::roundToSignificantDigits(-125000, 2), -130000);
    EXPECT_EQ(N::roundToSignificantDigits(42, 5), 42);
    // Rounding past the 64-bit range clamps instead of wrapping; a negative digit
    // count behaves as zero digits.
    EXPECT_EQ(N::roundToSignificantDigits(INT64_MAX, 16), INT64_MAX);
    EXPECT_EQ(N::roundToSignificantDigits(INT64_MIN, 16), INT64_MIN);
    EXPECT_EQ(N::roundToSignificantDigits(700, -3), 1000);
}

TEST_F(NumberFormat, TranslatedWordsAndSeparators)
{
    auto& table = LocalizationTable::defaultInstance();
    table.set("numberFormat.CommaNumberSeparator", ".", "");
    table.set("numberFormat.DecimalNumberSeparator", ",", "");
    table.set("numberFormat.NumberMillion", "Mio.", "");
    table.set("numberFormat.NPosition", "%s.", "");
    table.set("numberFormat.FirstPosition", "%s%s broken", "");
    EXPECT_EQ(N::formatDecimal(1234.5f, 5), "1.234,5");
    EXPECT_EQ(N::formatAmount(2500000, 3), "2,5 Mio.");
    EXPECT_EQ(N::formatOrdinal(1234), "1.234.");
    // A pattern that does not fit its one argument is shown as it stands.
    EXPECT_EQ(N::formatOrdinal(1), "%s%s broken");
}

TEST_F(NumberFormat, LocalTimeUsesTheBufferSize)
{
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(N::formatLocalTime(86400, "%Y-%m-%d %H:%M", 64), "1970-01-02 00:00");
    EXPECT_EQ(N::formatLocalTime(0, std::string(1500, 'x'), 2000), std::string(1500, 'x'));
    // Too small a buffer gives an empty text instead of a cut one.
    EXPECT_EQ(N::formatLocalTime(0, "%Y-%m-%d", 4), "");
}
