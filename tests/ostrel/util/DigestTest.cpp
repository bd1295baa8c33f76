#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string hexDigest(const std::string& input)
{
    uint8_t digest[32];
    ostrel::sha256(input.data(), input.size(), digest);
    return ostrel::toHex(digest, 32);
}

std::string hexSplit(const std::string& input, const std::vector<size_t>& pieces)
{
    ostrel::Sha256Context context;
    ostrel::sha256Init(context);
    size_t pos = 0;
    for (size_t piece : pieces) {
        ostrel::sha256Update(context, input.data() + pos, piece);
        pos += piece;
    }
    ostrel::sha256Update(context, input.data() + pos, input.size() - pos);
    uint8_t digest[32];
    ostrel::sha256Final(context, digest);
    return ostrel::toHex(digest, 32);
}

std::string unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(Digest, Sha256KnownVectors)
{
    EXPECT_EQ(hexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hexDigest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hexDigest(std::string(1000000, 'a')),
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Digest, Sha256SplitUpdates)
{
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += static_cast<char>('a' + i % 26);
    const std::string whole = hexDigest(message);
    const std::vector<std::vector<size_t>> splits = {
        { 1, 63, 64 },
        { 63, 1 },
        { 64, 64 },
        { 65 },
        { 0, 0, 7 },
        { 55, 1 },
        { 127, 2, 0 },
    };
    for (const auto& split : splits)
        EXPECT_EQ(hexSplit(message, split), whole) << split.size();
    std::vector<size_t> bytewise(message.size() - 1, 1);
    EXPECT_EQ(hexSplit(message, bytewise), whole);
}

TEST(Digest, Sha256MatchesOpenSslAroundPaddingBoundaries)
{
    std::mt19937 rng(1234);
    for (size_t length : { 0, 1, 54, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000 }) {
        std::string input(length, '\0');
        for (auto& c : input)
            c = static_cast<char>(rng());
        uint8_t expected[32];
        unsigned int expectedLength = 0;
        EVP_Digest(input.data(), input.size(), expected, &expectedLength, EVP_sha256(), nullptr);
        EXPECT_EQ(hexDigest(input), ostrel::toHex(expected, 32)) << length;
        const std::vector<size_t> split = { length / 3, length / 3 };
        EXPECT_EQ(hexSplit(input, split), ostrel::toHex(expected, 32)) << length;
    }
}

// The context owns OpenSSL state: moving it carries the digest along, and a context
// dropped before its final frees that state (the leak checker watches this).
TEST(Digest, Sha256ContextMovesAndMayBeAbandoned)
{
    const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    ostrel::Sha256Context first;
    ostrel::sha256Init(first);
    ostrel::sha256Update(first, message.data(), 20);
    ostrel::Sha256Context second(std::move(first));
    ostrel::sha256Update(second, message.data() + 20, message.size() - 20);
    uint8_t digest[32];
    ostrel::sha256Final(second, digest);
    EXPECT_EQ(ostrel::toHex(digest, 32), hexDigest(message));

    // A spent context starts a new message.
    ostrel::sha256Update(second, "abc", 3);
    ostrel::sha256Final(second, digest);
    EXPECT_EQ(ostrel::toHex(digest, 32), hexDigest("abc"));

    ostrel::Sha256Context abandoned;
    ostrel::sha256Init(abandoned);
    ostrel::sha256Update(abandoned, message.data(), message.size());
}

TEST(Digest, HmacSha256Rfc4231)
{
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    const Case cases[] = {
        { std::string(20, '\x0b'), "Hi There",
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { "Jefe", "what do ya want for nothing?",
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
        { std::string(20, '\xaa'), std::string(50, '\xdd'),
            "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
        { unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
            "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
        // Keys longer than the block are hashed first.
        { std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
        { std::string(131, '\xaa'),
            "This is a test using a larger than block-size key and a larger than block-size data. The key "
            "needs "
            "to be hashed before being used by the HMAC algorithm.",
            "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
    };
    for (const auto& c : cases) {
        uint8_t mac[32];
        ostrel::hmacSha256(c.key.data(), c.key.size(), c.data.data(), c.data.size(), mac, 32);
        EXPECT_EQ(ostrel::toHex(mac, 32), c.mac) << c.data;
    }
    // RFC 4231 case 5: output truncated to 128 bits.
    const std::string key(20, '\x0c');
    const std::string data = "Test With Truncation";
    uint8_t truncated[32] = {};
    ostrel::hmacSha256(key.data(), key.size(), data.data(), data.size(), truncated, 16);
    EXPECT_EQ(ostrel::toHex(truncated, 16), "a3b6167473100ee06e0c796c2955552b");
    EXPECT_EQ(truncated[16], 0);
}

TEST(Digest, HmacSha256MatchesOpenSslOnRandomInputs)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        std::string key(rng() % 150, '\0');
        std::string data(rng() % 300, '\0');
        for (auto& c : key)
            c = static_cast<char>(rng());
        for (auto& c : data)
            c = static_cast<char>(rng());
        uint8_t ours[32];
        ostrel::hmacSha256(key.data(), key.size(), data.data(), data.size(), ours, 32);
        unsigned char theirs[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), theirs, &length);
        ASSERT_EQ(length, 32u);
        EXPECT_EQ(ostrel::toHex(ours, 32), ostrel::toHex(theirs, 32)) << round;
    }
}

TEST(Digest, SignatureShapeAndComparison)
{
    const std::string sig64 = std::string(32, 'a') + std::string(32, 'F');
    EXPECT_TRUE(ostrel::looksLikeSignature(sig64));
    EXPECT_FALSE(ostrel::looksLikeSignature(sig64.substr(1)));
    EXPECT_FALSE(ostrel::looksLikeSignature(sig64 + "0"));
    EXPECT_FALSE(ostrel::looksLikeSignature(std::string(63, '0') + "x"));

    EXPECT_TRUE(ostrel::isHexString(""));
    EXPECT_TRUE(ostrel::isHexString("0aF9"));
    EXPECT_FALSE(ostrel::isHexString("0x12"));

    EXPECT_TRUE(ostrel::signaturesEqual(sig64, sig64));
    EXPECT_FALSE(ostrel::signaturesEqual(sig64, std::string(64, 'a')));
    EXPECT_FALSE(ostrel::signaturesEqual(sig64, sig64.substr(1)));
}

} // namespace
