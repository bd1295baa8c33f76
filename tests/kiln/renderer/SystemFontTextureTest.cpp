// Text rendered with system fonts (FreeType + fontconfig) into textures.
#include "SizedGLView.h"
#include "kiln/2d/SystemFontDescription.h"
#include "kiln/base/Configuration.h"
#include "kiln/platform/BitmapDC.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiln::BitmapDC;
using kiln::SystemFontSpec;
using kiln::Texture2D;

class SystemFontTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        kiln::test::startViewDirector();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
    }
    void TearDown() override { kiln::test::stopViewDirector(); }

    static SystemFontSpec spec(int size, float width = 0, float height = 0)
    {
        SystemFontSpec s;
        s.fontName = "DejaVu Sans";
        s.fontSize = size;
        s.dimensions = kiln::Size(width, height);
        s.alignment = kiln::HorizontalTextAlign::CENTER;
        s.vertAlignment = kiln::VerticalTextAlign::CENTER;
        return s;
    }

    static std::vector<uint8_t> pixelsOf(Texture2D* texture)
    {
        std::vector<uint8_t> out(
            static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Number of runs of inked columns separated by empty ones in the last drawing.
    static int inkRuns()
    {
        const auto& dc = BitmapDC::getInstance();
        const auto& bitmap = dc.getBitmap();
        BitmapDC::Extent size = lastSize;
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < size.width; ++x) {
            bool ink = false;
            for (int y = 0; y < size.height && !ink; ++y)
                ink = bitmap[static_cast<size_t>(y) * size.width + x] > 64;
            if (ink && !inRun)
                ++runs;
            inRun = ink;
        }
        return runs;
    }
    static inline BitmapDC::Extent lastSize;
};

TEST_F(SystemFontTextureTest, TextureIsFillColourWithScaledCoverage)
{
    SystemFontSpec s = spec(24);
    s.fontFillColor = kiln::Color3B(255, 0, 0);
    s.fontAlpha = 128;
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithString("Hello", s));
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    const auto pixels = pixelsOf(texture);
    int maxAlpha = 0, inked = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 255);
        ASSERT_EQ(pixels[i + 1], 0);
        ASSERT_EQ(pixels[i + 2], 0);
        maxAlpha = std::max<int>(maxAlpha, pixels[i + 3]);
        inked += pixels[i + 3] > 0;
    }
    EXPECT_LE(maxAlpha, 128);
    EXPECT_GE(maxAlpha, 120);
    EXPECT_GT(inked, 50);
    texture->release();

    auto* empty = new Texture2D();
    EXPECT_FALSE(empty->initWithString("", s));
    s.vertAlignment = static_cast<kiln::VerticalTextAlign>(3);
    EXPECT_FALSE(empty->initWithString("Hello", s));
    empty->release();
}

TEST_F(SystemFontTextureTest, RequestedSizes)
{
    auto& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont("DejaVu Sans", 24));
    BitmapDC::Extent measured;
    ASSERT_TRUE(dc.drawText("Hello", measured, 0x33));
    EXPECT_GT(measured.width, 0);
    EXPECT_GT(measured.height, 0);

    auto* natural = new Texture2D();
    ASSERT_TRUE(natural->initWithString("Hello", spec(24)));
    EXPECT_EQ(natural->getPixelsWide(), measured.width);
    EXPECT_EQ(natural->getPixelsHigh(), measured.height);
    natural->release();

    auto* wide = new Texture2D();
    ASSERT_TRUE(wide->initWithString("Hello", spec(24, 200, 0)));
    EXPECT_EQ(wide->getPixelsWide(), 200);
    EXPECT_EQ(wide->getPixelsHigh(), measured.height);
    // Centred: the ink sits in the middle, with equal margins give or take a pixel.
    const auto pixels = pixelsOf(wide);
    int left = 200, right = -1;
    for (int y = 0; y < measured.height; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixels[(static_cast<size_t>(y) * 200 + x) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(left, 199 - right, 4);
    wide->release();

    // A requested height below the text's clips it; a taller one keeps the request.
    BitmapDC::Extent clipped { 0, 5 };
    ASSERT_TRUE(dc.drawText("Hello", clipped, 0x11));
    EXPECT_EQ(clipped.height, 5);
    BitmapDC::Extent tall { 0, 100 };
    ASSERT_TRUE(dc.drawText("Hello", tall, 0x11));
    EXPECT_EQ(tall.height, 100);
}

// A text texture can be no larger than the GPU's largest texture (read at start-up): a
// requested width or height, or a font size, beyond it is refused with one log line before
// anything is allocated. Sizes beyond an int are refused the same way.
TEST_F(SystemFontTextureTest, TextLargerThanTheLargestTextureIsRefused)
{
    const int largest = kiln::Configuration::getInstance()->getMaxTextureSize();
    ASSERT_GT(largest, 0);
    const auto beyond = static_cast<float>(largest + 1);
    const struct {
        const char* label;
        SystemFontSpec spec;
        const char* logged;
    } cases[] = {
        { "width", spec(24, beyond, 0), "text of" },
        { "height", spec(24, 0, beyond), "text of" },
        { "width beyond an int", spec(24, 1e30f, 10), "text of" },
        { "font size", spec(largest + 1), "font size" },
        { "font size beyond an int", spec(std::numeric_limits<int>::max()), "font size" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStdout();
        auto* texture = new Texture2D();
        EXPECT_FALSE(texture->initWithString("Hello", c.spec));
        texture->release();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        EXPECT_NE(out.find("larger than the largest texture"), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }

    // A text within the limit is still drawn, also after a refusal.
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithString("Hello", spec(24, 64, 0)));
    EXPECT_EQ(texture->getPixelsWide(), 64);
    texture->release();
}

TEST_F(SystemFontTextureTest, AmpersandIsDrawnAndLinesWrap)
{
    auto& dc = BitmapDC::getInstance();
    ASSERT_TRUE(dc.setFont("DejaVu Sans", 24));
    lastSize = {};
    ASSERT_TRUE(dc.drawText("A&B", lastSize, 0x11));
    EXPECT_EQ(inkRuns(), 3);

    const int lineHeight = dc.sizeWithText(U"word", 0).height;
    const int oneLine = dc.sizeWithText(U"aaa bbb", 0).width;
    EXPECT_EQ(dc.sizeWithText(U"aaa bbb", oneLine - 1).height, 2 * lineHeight);
    EXPECT_EQ(dc.sizeWithText(U"aaa bbb", oneLine).height, lineHeight);
    // A word longer than the line breaks between characters.
    const int wordWidth = dc.sizeWithText(U"abcdefgh", 0).width;
    EXPECT_GE(dc.sizeWithText(U"abcdefgh", wordWidth / 2).height, 2 * lineHeight);
    EXPECT_EQ(dc.sizeWithText(U"a\nb", 0).height, 2 * lineHeight);
}

TEST_F(SystemFontTextureTest, FontSelection)
{
    auto& dc = BitmapDC::getInstance();
    // A ".ttf" name is a file found through the file utilities.
    kiln::FileUtils::getInstance()->addSearchPath("/usr/share/fonts/truetype/dejavu", true);
    ASSERT_TRUE(dc.setFont("DejaVuSerif.ttf", 20));
    EXPECT_EQ(dc.getFamilyName(), "DejaVu Serif");
    EXPECT_NE(dc.getFontFile().find("DejaVuSerif.ttf"), std::string::npos);

    // An unknown face logs and falls back to DejaVu Sans.
    SystemFontSpec s = spec(20);
    s.fontName = "No Such Face";
    testing::internal::CaptureStdout();
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithString("x", s));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Can't found font(No Such Face), use system default"), std::string::npos) << out;
    EXPECT_EQ(dc.getFamilyName(), "DejaVu Sans");
    texture->release();

    ASSERT_TRUE(dc.setFont("DejaVu Sans Mono", 12));
    EXPECT_EQ(dc.getFamilyName(), "DejaVu Sans Mono");
    EXPECT_TRUE(dc.setFont("DejaVu Sans Mono", 12)); // unchanged selection
}

} // namespace
