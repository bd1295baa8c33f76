#include "kiln/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

TEST(Log, WritesTextAndLineFeed)
{
    testing::internal::CaptureStdout();
    log("kiln: %s %d", "frame", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kiln: frame 7\n");
}

TEST(Log, LongTextIsCutTo16380Characters)
{
    const std::string longText(20000, 'x');
    testing::internal::CaptureStdout();
    log("%s", longText.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), 16381u);
    EXPECT_EQ(out.substr(0, 16380), std::string(16380, 'x'));
    EXPECT_EQ(out.back(), '\n');
}

TEST(Log, LongFormatStringIsCutWithoutOverflow)
{
    const std::string format(40000, 'f');
    testing::internal::CaptureStdout();
    log(format.c_str(), 0); // NOLINT: the format itself is the long input
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 16381u);
}

} // namespace
} // namespace kiln
