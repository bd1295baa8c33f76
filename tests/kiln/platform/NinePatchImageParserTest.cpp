// kiln::NinePatchImageParser: marker runs of the top row and left column.
#include "kiln/platform/NinePatchImageParser.h"
#include "TestImages.h"
#include "kiln/platform/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

using kiln::Image;
using kiln::NinePatchImageParser;

// A decoded RGBA image of width x height with the given alphas on the top row and the
// left column (other pixels transparent).
Image* markedImage(
    int width, int height, const std::vector<uint8_t>& topRow, const std::vector<uint8_t>& leftColumn)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (size_t x = 0; x < topRow.size(); ++x)
        rgba[x * 4 + 3] = topRow[x];
    for (size_t y = 0; y < leftColumn.size(); ++y)
        rgba[y * width * 4 + 3] = leftColumn[y];
    const std::string png = kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
    auto* image = new Image();
    EXPECT_TRUE(image->initWithImageData(
        reinterpret_cast<const unsigned char*>(png.data()), static_cast<ssize_t>(png.size())));
    return image;
}

TEST(NinePatchImageParser, NinePatchPaths)
{
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("a.9.png"));
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("ui/button.9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(".9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.9.jpg"));
}

TEST(NinePatchImageParser, MarkerRuns)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> top;
        std::vector<uint8_t> left;
        std::pair<int, int> run;
    };
    const Case cases[] = {
        { "run 2..5", { 0, 0, 255, 255, 255, 0, 0, 0, 0, 0 }, {}, { 2, 5 } },
        { "no marker", {}, {}, { 0, 0 } },
        // The scan includes one position past the frame (here the next row's first
        // pixel); a run still open there has no end.
        { "marker to the edge", { 0, 0, 0, 0, 0, 0, 0, 255, 255, 255 }, { 0, 255 }, { 7, 0 } },
        { "closed just past the edge", { 0, 0, 0, 0, 0, 0, 0, 255, 255, 255 }, { 0, 0 }, { 7, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* image = markedImage(10, 4, c.top, c.left);
        NinePatchImageParser parser(image, kiln::Rect(0, 0, 10, 4), false);
        EXPECT_EQ(parser.parseHorizontalMargin(), c.run);
        image->release();
    }

    Image* image = markedImage(10, 6, { 0, 0, 255, 255, 255, 0 }, { 0, 255, 255, 0, 0, 0 });
    NinePatchImageParser parser(image, kiln::Rect(0, 0, 10, 6), false);
    const kiln::Rect insets = parser.parseCapInset();
    EXPECT_EQ(insets.origin.x, 2);
    EXPECT_EQ(insets.size.width, 3);
    EXPECT_EQ(insets.origin.y, 1);
    EXPECT_EQ(insets.size.height, 2);

    // A frame in the middle of a sheet scans from its own origin.
    parser.setSpriteFrameInfo(image, kiln::Rect(1, 0, 5, 6), false);
    EXPECT_EQ(parser.parseHorizontalMargin(), std::make_pair(1, 4));
    image->release();
}

} // namespace
