// Geometry strings of sprite sheets: points, sizes and rectangles as text.
#include "kiln/base/GeometryStrings.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(GeometryStringsTest, ReadsPointsSizesAndRectanglesAndZeroesMalformedText)
{
    const Vec2 precise = PointFromString("{3.123456789,2}");
    EXPECT_FLOAT_EQ(precise.x, 3.1234567f);
    EXPECT_EQ(precise.y, 2);
    EXPECT_EQ(SizeFromString(" {-40, 12.5}"), Size(-40, 12.5f));
    EXPECT_EQ(RectFromString("{{10,20},{99,98}}"), Rect(10, 20, 99, 98));

    for (const char* bad : { "{1,2", "", "1,2", "{1,}", "{,2}", "{1,2,3}", "}1,2{", "{{1,2}" })
        EXPECT_EQ(PointFromString(bad), Vec2::ZERO) << bad;
    for (const char* bad : { "{{a,b},{c}}", "", "{{1,2},{3,4}", "{{1,2}{3,4}}", "{1,2,3,4}", "no braces" })
        EXPECT_EQ(RectFromString(bad), Rect::ZERO) << bad;
    // Non-numeric parts read as zero but keep the shape.
    EXPECT_EQ(RectFromString("{{a,b},{5,6}}"), Rect(0, 0, 5, 6));
}

} // namespace
} // namespace kiln
