#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/localization/LocalizedString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

using ostrel::LocalizationTable;
using ostrel::LocalizedString;

namespace {

struct MissingRecorder {
    explicit MissingRecorder(LocalizationTable& table)
        : connection(table.connect([this](std::string key, std::string context) {
            calls.emplace_back(std::move(key), std::move(context));
        }))
    {
    }
    ostrel::ScopedSignalConnection connection;
    std::vector<std::pair<std::string, std::string>> calls;
};

} // namespace

TEST(LocalizationTable, SuffixesWinOverTheBareKey)
{
    LocalizationTable table;
    table.setKeySuffixes({ "_mouse" });
    table.set("tid_tap", "Tap here", "");
    table.set("tid_tap_mouse", "Click here", "");
    table.set("tid_only_bare", "Bare", "");
    EXPECT_EQ(table.lookup("tid_tap", ""), "Click here");
    EXPECT_EQ(table.lookup("tid_only_bare", ""), "Bare");
    table.set("tid_tap_mouse", "Click", "");
    EXPECT_EQ(table.lookup("tid_tap", ""), "Click");
    EXPECT_FALSE(table.isEmpty(""));
    EXPECT_TRUE(table.isEmpty("other"));
}

TEST(LocalizationTable, MissingKeysAndAbsentContexts)
{
    LocalizationTable table;
    MissingRecorder missing(table);

    // Nothing loaded yet: no context, so no signal and empty answers.
    EXPECT_EQ(table.lookup("tid_x", ""), "");
    EXPECT_TRUE(missing.calls.empty());

    table.set("tid_known", "Known", "");
    EXPECT_EQ(table.lookup("tid_x", ""), "");
    ASSERT_EQ(missing.calls.size(), 1u);
    EXPECT_EQ(missing.calls[0], std::make_pair(std::string("tid_x"), std::string("")));
    EXPECT_EQ(table.lookup("tid_x", "shop"), "");
    EXPECT_EQ(missing.calls.size(), 1u);
}

TEST(LocalizedString, ResolvesTranslationDefaultOrKey)
{
    LocalizationTable table;
    MissingRecorder missing(table);
    table.set("tid_hello", "Hello", "");

    LocalizedString hello("tid_hello", "Hi");
    hello.setTable(&table);
    EXPECT_EQ(hello.str(), "Hello");

    LocalizedString withDefault("tid_absent", "Fallback");
    withDefault.setTable(&table);
    EXPECT_EQ(withDefault.str(), "Fallback");
    ASSERT_EQ(missing.calls.size(), 1u);
    EXPECT_EQ(missing.calls[0].first, "tid_absent");
    EXPECT_EQ(missing.calls[0].second, "");

    LocalizedString bare("tid_absent2");
    bare.setTable(&table);
    EXPECT_EQ(bare.str(), "tid_absent2");

    std::ostringstream out;
    out << hello;
    EXPECT_EQ(out.str(), "Hello");
}

TEST(LocalizedString, FormatFallsBackToThePatternOnMismatch)
{
    LocalizationTable table;
    table.set("tid_one", "Level %s reached", "");
    table.set("tid_two", "%s beat %s", "");
    table.set("tid_three", "%3$s-%2$s-%1$s", "");
    table.set("tid_braces", "{} and {}", "");
    auto in = [&](const char* key) {
        LocalizedString s(key);
        s.setTable(&table);
        return s;
    };

    LocalizedString::setFormatMode(1);
    EXPECT_EQ(in("tid_one").format("7"), "Level 7 reached");
    EXPECT_EQ(in("tid_two").format("Ann"), "%s beat %s");
    EXPECT_EQ(in("tid_three").format("a", "b", "c"), "c-b-a");

    LocalizedString::setFormatMode(0);
    EXPECT_EQ(in("tid_braces").format("x", "y", "z"), "x and y");
    EXPECT_EQ(in("tid_braces").format("x"), "{} and {}");
    LocalizedString::setFormatMode(1);
}
