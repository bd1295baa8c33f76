// Base64, string formatting and the strict UTF conversions.
#include "kiln/base/Base64.h"
#include "kiln/base/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string encode(const std::string& in)
{
    char* out = nullptr;
    const int n = kiln::base64Encode(
        reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), &out);
    EXPECT_NE(out, nullptr);
    std::string result(out, static_cast<size_t>(n));
    EXPECT_EQ(out[n], '\0');
    std::free(out);
    return result;
}

// The decoded text, or "<null>" when the decoder gave no block.
std::string decode(const std::string& in, int* length = nullptr)
{
    unsigned char* out = nullptr;
    const int n = kiln::base64Decode(
        reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), &out);
    if (length)
        *length = n;
    if (!out)
        return "<null>";
    std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(n));
    std::free(out);
    return result;
}

TEST(Base64, Encode)
{
    EXPECT_EQ(encode("abc"), "YWJj");
    EXPECT_EQ(encode("ab"), "YWI=");
    EXPECT_EQ(encode("a"), "YQ==");
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode(std::string("\xff\x00\x80", 3)), "/wCA");
}

TEST(Base64, DecodeCases)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        { "YWJj", "abc" },
        { "YWI=", "ab" },
        { "YW I=", "ab" }, // characters outside the alphabet are skipped
        { "Y*W\nJ-j", "abc" },
        { "YQ==", "a" },
        { "YWJjZA", "abc" }, // pending characters without "=" are dropped
        { "=", "" }, // a lone "=" ends decoding
        { "YWJj=ZGVm", "abc" }, // and nothing after it is read
        { "/wCA", std::string("\xff\x00\x80", 3) },
    };
    for (const auto& c : cases) {
        int length = -1;
        EXPECT_EQ(decode(c.in, &length), c.out) << c.in;
        EXPECT_EQ(length, static_cast<int>(c.out.size())) << c.in;
    }
}

TEST(Base64, LoneCharacterBeforePaddingIsAnError)
{
    int length = -1;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(decode("Y=", &length), "<null>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(), "base64Decode: encoding incomplete: at least 2 bits missing");
    EXPECT_EQ(length, 0);
}

TEST(StringUtils, FormatCutsAt102399Characters)
{
    const std::string big(200000, 'x');
    const std::string out = kiln::StringUtils::format("%s", big.c_str());
    EXPECT_EQ(out.size(), 102399u);
    EXPECT_EQ(kiln::StringUtils::format("%d-%s-%.2f", 7, "a", 1.5), "7-a-1.50");
}

TEST(StringUtils, UTF8ToUTF16)
{
    std::u16string out = u"keep";
    EXPECT_FALSE(kiln::StringUtils::UTF8ToUTF16("ab\xE2\x82", out)); // cut inside a 3-byte character
    EXPECT_EQ(out, u"keep");

    ASSERT_TRUE(kiln::StringUtils::UTF8ToUTF16("\xF0\x9F\x98\x80", out)); // U+1F600
    EXPECT_EQ(out, std::u16string({ char16_t(0xD83D), char16_t(0xDE00) }));
    ASSERT_TRUE(kiln::StringUtils::UTF8ToUTF16("", out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(kiln::StringUtils::UTF8ToUTF16("a\xC3\xA9\xE2\x82\xAC", out));
    EXPECT_EQ(out, u"a\u00e9\u20ac");
}

TEST(StringUtils, IllegalUTF8IsRejected)
{
    for (const char* bad : {
             "\xC0\xAF", // overlong "/"
             "\xE0\x80\xAF", // overlong, three bytes
             "\xF0\x80\x80\xAF", // overlong, four bytes
             "\xED\xA0\x80", // encoded surrogate U+D800
             "\xF4\x90\x80\x80", // above U+10FFFF
             "\xF5\x80\x80\x80", // lead byte that can never appear
             "\x80", // stray continuation byte
             "\xC3\x28", // continuation byte missing
         }) {
        std::u16string out16 = u"x";
        std::u32string out32 = U"x";
        EXPECT_FALSE(kiln::StringUtils::UTF8ToUTF16(bad, out16));
        EXPECT_FALSE(kiln::StringUtils::UTF8ToUTF32(bad, out32));
        EXPECT_EQ(out16, u"x");
        EXPECT_EQ(out32, U"x");
    }
}

TEST(StringUtils, RoundTripsAndSurrogateRules)
{
    const std::string text = "h\xC3\xA9llo \xF0\x9F\x98\x80 \xE2\x82\xAC";
    std::u16string u16;
    std::u32string u32;
    std::string back;
    ASSERT_TRUE(kiln::StringUtils::UTF8ToUTF16(text, u16));
    ASSERT_TRUE(kiln::StringUtils::UTF16ToUTF8(u16, back));
    EXPECT_EQ(back, text);
    ASSERT_TRUE(kiln::StringUtils::UTF8ToUTF32(text, u32));
    EXPECT_EQ(u32[6], U'\U0001F600');
    ASSERT_TRUE(kiln::StringUtils::UTF32ToUTF8(u32, back));
    EXPECT_EQ(back, text);

    back = "keep";
    EXPECT_FALSE(kiln::StringUtils::UTF16ToUTF8(std::u16string({ char16_t(0xD83D) }), back)); // lone high
    EXPECT_FALSE(
        kiln::StringUtils::UTF16ToUTF8(std::u16string({ char16_t(0xDE00), u'a' }), back)); // lone low
    EXPECT_FALSE(kiln::StringUtils::UTF32ToUTF8(std::u32string({ char32_t(0xD800) }), back));
    EXPECT_FALSE(kiln::StringUtils::UTF32ToUTF8(std::u32string({ char32_t(0x110000) }), back));
    EXPECT_EQ(back, "keep");
}

TEST(StringUtils, CharacterCount)
{
    EXPECT_EQ(kiln::StringUtils::getCharacterCountInUTF8String("\xE2\x82\xAC"
                                                               "ab"),
        3);
    EXPECT_EQ(kiln::StringUtils::getCharacterCountInUTF8String("a\x80"
                                                               "b"),
        0);
    EXPECT_EQ(kiln::StringUtils::getCharacterCountInUTF8String(""), 0);
}

} // namespace
