#include "ostrel/util/Encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Base64, EncodePaddingAndRfcVectors)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(ostrel::base64Encode(plain), encoded);
        EXPECT_EQ(ostrel::base64Decode(encoded), plain);
    }
    EXPECT_EQ(ostrel::base64Encode(std::string("\xfb\xff", 2)), "+/8=");
}

TEST(Base64, DecodeRoundTripsBinary)
{
    std::mt19937 rng(7);
    for (size_t length = 0; length < 70; ++length) {
        std::string bytes(length, '\0');
        for (auto& c : bytes)
            c = static_cast<char>(rng());
        const std::string encoded = ostrel::base64Encode(bytes);
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(ostrel::base64Decode(encoded), bytes) << length;
    }
}

TEST(Base64, DecodeStopsAtFirstInvalidCharacter)
{
    EXPECT_EQ(ostrel::base64Decode("Zm9v!YmFy"), "foo");
    EXPECT_EQ(ostrel::base64Decode("Zm9vYg==garbage"), "foob");
    EXPECT_EQ(ostrel::base64Decode("Z"), ""); // a lone character gives nothing
    EXPECT_EQ(ostrel::base64Decode("\x80\xff"), "");
    EXPECT_EQ(ostrel::base64Decode("Zm9"), "fo");
}

TEST(Base64, UrlSafeForm)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "ab+/cd==", "ab-_cd" },
        { "abcd", "abcd" },
        { "a+b=", "a-b" },
        { "a=+/b", "a=+/b" },
        { "===", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        ostrel::toUrlSafeBase64(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(Base64, Base62AndIdentifiers)
{
    EXPECT_EQ(ostrel::parseBase62("10"), 62u);
    EXPECT_EQ(ostrel::parseBase62("z"), 61u);
    EXPECT_EQ(ostrel::parseBase62("ZZ"), 35u * 62 + 35);
    EXPECT_EQ(ostrel::parseBase62(""), std::nullopt);
    EXPECT_EQ(ostrel::parseBase62("a-b"), std::nullopt);
    EXPECT_EQ(ostrel::parseBase62("\xff"), std::nullopt);

    EXPECT_TRUE(ostrel::parseIdentifier128("abc").isNil());
    EXPECT_EQ(ostrel::parseIdentifier128("1-2"), (ostrel::Identifier128 { 1, 2 }));
    EXPECT_EQ(ostrel::parseIdentifier128("ZZ-z"), (ostrel::Identifier128 { 2205, 61 }));
    EXPECT_TRUE(ostrel::parseIdentifier128("1-?").isNil());
    EXPECT_EQ(ostrel::parseIdentifier128("00000001-0002-0003-0004-000000000005"),
        (ostrel::Identifier128 { (1ULL << 32) + (2ULL << 16) + 3, (4ULL << 48) + 5 }));
    EXPECT_TRUE(ostrel::parseIdentifier128("zz-yy-xx").isNil());
    EXPECT_TRUE(ostrel::parseIdentifier128("1-2-3-4").isNil());

    // The backend's names: decodeBase62 with any alphabet, parseUuid as the same parse.
    EXPECT_EQ(ostrel::decodeBase62("10", ostrel::kBase62Digits), 62u);
    EXPECT_EQ(ostrel::decodeBase62("z"), 61u);
    EXPECT_EQ(ostrel::decodeBase62("", ostrel::kBase62Digits), 0u);
    EXPECT_EQ(ostrel::decodeBase62("1?", ostrel::kBase62Digits), 0u);
    EXPECT_EQ(ostrel::decodeBase62("\xff\x80"), 0u);
    EXPECT_EQ(ostrel::decodeBase62("ba", "ab"), 2u);
    for (const char* text :
        { "abc", "1-2", "ZZ-z", "1-?", "00000001-0002-0003-0004-000000000005", "zz-yy-xx", "1-2-3-4", "" })
        EXPECT_EQ(ostrel::parseUuid(text), ostrel::parseIdentifier128(text)) << text;
}

} // namespace
