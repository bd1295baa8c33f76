// KLZ containers and zlib/gzip inflation.
#include "kiln/base/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiln::ZipUtils;
using Bytes = std::vector<unsigned char>;

Bytes pattern(size_t size)
{
    Bytes out(size);
    uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>((x >> 16) % 23); // compressible but not trivial
    }
    return out;
}

// windowBits 15 gives a zlib stream, 15 + 16 a gzip stream.
Bytes deflateBytes(const Bytes& in, int windowBits)
{
    z_stream s {};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<unsigned char*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes klz(const Bytes& content, const char* signature = "KLZ!", uint16_t type = 0, uint16_t version = 2,
    uint32_t length = UINT32_MAX)
{
    if (length == UINT32_MAX)
        length = static_cast<uint32_t>(content.size());
    Bytes out(16, 0);
    std::memcpy(out.data(), signature, 4);
    out[4] = type >> 8;
    out[5] = type & 0xFF;
    out[6] = version >> 8;
    out[7] = version & 0xFF;
    out[12] = length >> 24;
    out[13] = (length >> 16) & 0xFF;
    out[14] = (length >> 8) & 0xFF;
    out[15] = length & 0xFF;
    const Bytes body = deflateBytes(content, 15);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(ZipUtils, Recognition)
{
    const unsigned char klz16[16] = { 'K', 'L', 'Z', '!' };
    EXPECT_FALSE(ZipUtils::isKLZBuffer(klz16, 15));
    EXPECT_TRUE(ZipUtils::isKLZBuffer(klz16, 16));
    const unsigned char klzp[16] = { 'K', 'L', 'Z', 'p' };
    EXPECT_TRUE(ZipUtils::isKLZBuffer(klzp, 16));
    const unsigned char other[16] = { 'K', 'L', 'Z', '?' };
    EXPECT_FALSE(ZipUtils::isKLZBuffer(other, 16));
    const unsigned char gz[2] = { 0x1F, 0x8B };
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
}

TEST(ZipUtils, InflatesKLZToTheHeaderLength)
{
    const Bytes content = pattern(100000);
    for (uint16_t version : { 0, 1, 2 }) {
        Bytes buffer = klz(content, "KLZ!", 0, version);
        unsigned char* out = nullptr;
        ASSERT_EQ(
            ZipUtils::inflateKLZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out), 100000);
        EXPECT_EQ(std::memcmp(out, content.data(), content.size()), 0);
        std::free(out);
    }
}

TEST(ZipUtils, BadKLZHeadersFail)
{
    const Bytes content = pattern(1000);
    struct Case {
        const char* what;
        Bytes buffer;
    };
    Case cases[] = {
        { "wrong signature", klz(content, "KLZ?") },
        { "version 3", klz(content, "KLZ!", 0, 3) },
        { "compression type 1", klz(content, "KLZ!", 1, 2) },
        { "KLZp version 1", klz(content, "KLZp", 0, 1) },
        { "length larger than the content", klz(content, "KLZ!", 0, 2, 1001) },
        { "length smaller than the content", klz(content, "KLZ!", 0, 2, 999) },
        { "length 0xFFFFFFFF", klz(content, "KLZ!", 0, 2, 0xFFFFFFFE + 1u) },
    };
    // 0xFFFFFFFF is the helper's "use the content size" marker: write it by hand.
    Bytes& huge = cases[6].buffer;
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    for (auto& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(&c);
        const int result
            = ZipUtils::inflateKLZBuffer(c.buffer.data(), static_cast<ssize_t>(c.buffer.size()), &out);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_TRUE(out == nullptr || out == reinterpret_cast<unsigned char*>(&c)) << c.what;
    }
    Bytes truncated = klz(content);
    truncated.resize(truncated.size() - 10);
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateKLZBuffer(truncated.data(), static_cast<ssize_t>(truncated.size()), &out), -1);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtils, EncipheredKLZWithoutKeyFailsWithOneLogLine)
{
    Bytes buffer = klz(pattern(64), "KLZp", 0, 0);
    unsigned char* out = nullptr;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZipUtils::inflateKLZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out), -1);
    const std::string logged
        = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(logged.find("KLZp"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

TEST(ZipUtils, InflateMemoryAcceptsZlibAndGzip)
{
    const Bytes content = pattern(5000);
    for (int windowBits : { 15, 15 + 16 }) {
        const Bytes packed = deflateBytes(content, windowBits);
        unsigned char* out = nullptr;
        ASSERT_EQ(ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out), 5000)
            << windowBits;
        EXPECT_EQ(std::memcmp(out, content.data(), content.size()), 0);
        std::free(out);
    }
}

TEST(ZipUtils, LargeOutputGrowsTheBlockByDoubling)
{
    struct Case {
        size_t size;
        size_t blockAtLeast;
        size_t blockBelow;
    };
    for (const auto& c :
        { Case { 300 * 1024, 512 * 1024, 1024 * 1024 }, Case { 700 * 1024, 1024 * 1024, 2048 * 1024 },
            Case { 5 * 1024 * 1024, 8 * 1024 * 1024, 16 * 1024 * 1024 } }) {
        const Bytes content = pattern(c.size);
        const Bytes packed = deflateBytes(content, 15 + 16);
        unsigned char* out = nullptr;
        ASSERT_EQ(ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out),
            static_cast<ssize_t>(c.size));
        const size_t block = malloc_usable_size(out);
        EXPECT_GE(block, c.blockAtLeast) << c.size;
        EXPECT_LT(block, c.blockBelow) << c.size;
        EXPECT_EQ(std::memcmp(out, content.data(), content.size()), 0);
        std::free(out);
    }
}

TEST(ZipUtils, TruncatedOrCorruptStreamsFreeTheBlock)
{
    Bytes packed = deflateBytes(pattern(5000), 15 + 16);
    packed.resize(packed.size() / 2);
    unsigned char* out = reinterpret_cast<unsigned char*>(&packed);
    EXPECT_EQ(ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out), 0);
    EXPECT_EQ(out, nullptr);

    const Bytes garbage = pattern(100);
    EXPECT_EQ(ZipUtils::inflateMemory(garbage.data(), static_cast<ssize_t>(garbage.size()), &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtils, EmptyStreamKeepsItsBlock)
{
    const Bytes packed = deflateBytes(Bytes {}, 15);
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out), 0);
    EXPECT_NE(out, nullptr);
    std::free(out);
}

} // namespace
