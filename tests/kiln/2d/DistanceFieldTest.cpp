// Distance maps made from glyph coverage for distance-field fonts.
#include "kiln/2d/DistanceField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiln::makeDistanceMap;

TEST(DistanceField, OutputIsTwoSpreadsLargerAndEmptyInputGivesZeros)
{
    struct Case {
        int width, height, spread;
    };
    for (const Case& c :
        { Case { 5, 7, 3 }, Case { 1, 1, 0 }, Case { 0, 0, 3 }, Case { 0, 0, 0 }, Case { 3, 1, 1 } }) {
        const std::vector<uint8_t> empty(static_cast<size_t>(c.width) * c.height, 0);
        const auto map = makeDistanceMap(empty.data(), c.width, c.height, c.spread);
        ASSERT_EQ(map.size(), static_cast<size_t>(c.width + 2 * c.spread) * (c.height + 2 * c.spread))
            << c.width << "x" << c.height << " spread " << c.spread;
        for (uint8_t v : map)
            ASSERT_EQ(v, 0) << c.width << "x" << c.height << " spread " << c.spread;
    }
}

// A vertical band: 12 covered columns, one column at half coverage, 11 empty ones
// (the band's left side is the bitmap's own edge).
TEST(DistanceField, EdgeIs128AndValuesRiseInwardsAndFallOutwards)
{
    const int w = 24, h = 16, s = 3;
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 12; ++x)
            bitmap[y * w + x] = 255;
        bitmap[y * w + 12] = 128;
    }
    const auto map = makeDistanceMap(bitmap.data(), w, h, s);
    const int mw = w + 2 * s;
    const int row = (h / 2 + s) * mw;

    EXPECT_NEAR(map[row + 12 + s], 128, 1);
    EXPECT_GE(map[row + 6 + s], 200); // six pixels from either edge of the covered band
    EXPECT_EQ(map[row + mw - 1], 0); // fourteen pixels outside
    // One pixel either side of the edge moves the value by 16.
    EXPECT_NEAR(map[row + 11 + s], 128 + 16, 2);
    EXPECT_NEAR(map[row + 13 + s], 128 - 16, 2);
    for (int x = 7 + s; x < mw; ++x)
        EXPECT_LE(map[row + x], map[row + x - 1]) << "column " << x;
    // Every row of a straight edge reads the same.
    for (int y = s + 1; y < h + s - 1; ++y)
        EXPECT_EQ(map[y * mw + 12 + s], map[row + 12 + s]) << "row " << y;
}

TEST(DistanceField, ASinglePixelGivesARoundSpot)
{
    const uint8_t dot = 255;
    const auto map = makeDistanceMap(&dot, 1, 1, 3);
    ASSERT_EQ(map.size(), 49u);
    const int centre = 3 * 7 + 3;
    EXPECT_GT(map[centre], 128);
    // Symmetric around the pixel.
    EXPECT_EQ(map[centre - 1], map[centre + 1]);
    EXPECT_EQ(map[centre - 7], map[centre + 7]);
    EXPECT_LT(map[0], map[centre - 1]);
}

} // namespace
