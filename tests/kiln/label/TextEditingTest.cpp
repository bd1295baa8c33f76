// Character-wise UTF-8 editing and the whitespace classes that line breaking uses.

#include "kiln/base/StringUtils.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using StringUtils::StringUTF8;

TEST(StringUTF8Test, SplitsInsertsAndDeletesByCharacter)
{
    StringUTF8 text("a\xc3\xa9\xe2\x80\xa2z"); // a, e-acute (2 bytes), bullet (3 bytes), z
    ASSERT_EQ(text.length(), 4u);
    EXPECT_EQ(text.getString()[1], "\xc3\xa9");
    EXPECT_EQ(text.getString()[2], "\xe2\x80\xa2");

    EXPECT_TRUE(text.insert(1, "xy"));
    EXPECT_EQ(text.getAsCharSequence(), "axy\xc3\xa9\xe2\x80\xa2z");
    EXPECT_TRUE(text.insert(text.length(), "!"));
    EXPECT_FALSE(text.insert(text.length() + 1, "?"));
    EXPECT_TRUE(text.deleteChar(3));
    EXPECT_FALSE(text.deleteChar(text.length()));
    EXPECT_EQ(text.getAsCharSequence(), "axy\xe2\x80\xa2z!");
}

TEST(StringUTF8Test, MalformedTextHoldsNoCharacters)
{
    for (const char* malformed : { "ab\xc3", "\x80", "a\xed\xa0\x80" /* encoded surrogate */ }) {
        StringUTF8 text(malformed);
        EXPECT_EQ(text.length(), 0u) << malformed;
        EXPECT_EQ(text.getAsCharSequence(), "");
    }
    StringUTF8 text("ok");
    EXPECT_FALSE(text.insert(1, "\xff"));
    EXPECT_EQ(text.getAsCharSequence(), "ok");
}

TEST(UnicodeClassTest, SpacesAndNonBreakingSpaces)
{
    for (char16_t ch : { u'\t', u'\r', u' ', u'\u0085', u'\u00a0', u'\u1680', u'\u2000', u'\u200a', u'\u2028',
             u'\u2029', u'\u202f', u'\u205f', u'\u3000' })
        EXPECT_TRUE(StringUtils::isUnicodeSpace(ch)) << int(ch);
    for (char16_t ch : { u'a', u'\u200b', u'\u2060', u'\u0008', u'\u3002' })
        EXPECT_FALSE(StringUtils::isUnicodeSpace(ch)) << int(ch);
    for (char16_t ch : { u'\u00a0', u'\u2007', u'\u202f', u'\u2060' })
        EXPECT_TRUE(StringUtils::isUnicodeNonBreaking(ch)) << int(ch);
    EXPECT_FALSE(StringUtils::isUnicodeNonBreaking(u' '));
}

} // namespace
} // namespace kiln::test
