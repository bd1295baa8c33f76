#include "ostrel/util/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The v4 pattern: 8-4-4-4-12 lower-case hex, "4" opens the third group, one of 8, 9, a, b
// the fourth.
bool isUuidV4(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

TEST(Digest, RandomFloatBoundsAndUuidShape)
{
    for (int i = 0; i < 2000; ++i) {
        const float reversed = ostrel::randomFloat(5, 1);
        EXPECT_GT(reversed, 1.0f);
        EXPECT_LE(reversed, 5.0f);
        const float v = ostrel::randomFloat(0, 1);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    EXPECT_EQ(ostrel::randomFloat(2, 2), 2.0f);

    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = ostrel::generateUuid();
        EXPECT_TRUE(isUuidV4(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Digest, RandomIsSafeFromSeveralThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
                ostrel::randomFloat(0, 1);
        });
    }
    for (auto& t : threads)
        t.join();
    SUCCEED();
}

TEST(Random, SeededRandomFollowsTheMinimalStandardGenerator)
{
    ostrel::SeededRandom random(1);
    EXPECT_EQ(random.nextInRange(0, 0xFFFFFFFE), 48271u);
    EXPECT_EQ(random.getState(), 48271u);
    EXPECT_EQ(random.nextInRange(5, 5), 5u); // a one-value range still advances
    EXPECT_EQ(random.getState(), static_cast<uint32_t>(48271ull * 48271 % 2147483647));
    const uint32_t before = random.getState();
    EXPECT_EQ(
        random.nextInRange(10, 19), 10 + static_cast<uint32_t>(uint64_t(before) * 48271 % 2147483647) % 10);

    // The same seed repeats the same draws.
    ostrel::SeededRandom a(12345), b(12345);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.nextInRange(1, 6), b.nextInRange(1, 6));
}

TEST(Random, SeededRandomRefusesEmptyAndWholeRanges)
{
    ostrel::SeededRandom random(7);
    EXPECT_DEBUG_DEATH(random.nextInRange(10, 5), "nextInRange");
    EXPECT_DEBUG_DEATH(random.nextInRange(0, 0xFFFFFFFF), "nextInRange");
#ifdef NDEBUG
    EXPECT_EQ(random.nextInRange(10, 5), 10u);
    EXPECT_EQ(random.getState(), 7u);
#endif
}

} // namespace
