// Nine-slice sprite: cap insets to centre rectangle (default thirds, clamping, trimmed
// frames), nine-patch pictures, the four-inset setter, the frame initialisers and the grey look.
#include "kiln/ui/ImageView.h"
#include "kiln/ui/Scale9Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteSheetTestSupport.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ui::Scale9Sprite;

class OpenScale9Sprite : public Scale9Sprite {
public:
    static OpenScale9Sprite* make()
    {
        auto* sprite = new OpenScale9Sprite();
        sprite->autorelease();
        return sprite;
    }
};

// Centre rectangles pass through normalised form: compare with a tolerance.
void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4);
}

class Scale9SpriteTest : public SpriteSheetTest {
protected:
    void SetUp() override
    {
        SpriteSheetTest::SetUp();
        write("panel.png", solidPng(90, 30, 255, 0, 0));
        write("box.png", solidPng(100, 50, 0, 0, 255));
    }
};

TEST_F(Scale9SpriteTest, ZeroInsetsSliceInThirds)
{
    Scale9Sprite* sprite = Scale9Sprite::create("panel.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getCapInsets(), Rect(30, 10, 30, 10));
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 30);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 10);
    expectNear(sprite->getCenterRect(), Rect(30, 10, 30, 10));
}

TEST_F(Scale9SpriteTest, OversizedInsetsAreClamped)
{
    Scale9Sprite* sprite = Scale9Sprite::create(Rect(10, 10, 200, 5), "panel.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getInsetLeft(), 10);
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), 79) << "width 200 > 90 becomes 1";
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), 15);

    sprite->setCapInsets(Rect(0, 0, 90, 30));
    // The whole frame becomes the middle third.
    expectNear(sprite->getCenterRect(), Rect(30, 10, 30, 10));
}

TEST_F(Scale9SpriteTest, FourInsetSetterTakesLeftRightTopBottom)
{
    Scale9Sprite* sprite = Scale9Sprite::create("box.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setInsets(10, 20, 5, 15);
    EXPECT_EQ(sprite->getCapInsets(), Rect(10, 5, 70, 30));
    expectNear(sprite->getCenterRect(), Rect(10, 5, 70, 30));

    sprite->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    EXPECT_EQ(sprite->getCenterRectNormalized(), Rect(0, 0, 1, 1));
    sprite->setInsets(1, 2, 3, 4);
    EXPECT_EQ(sprite->getCenterRectNormalized(), Rect(0, 0, 1, 1)) << "simple rendering only stores";
    sprite->setRenderingType(Scale9Sprite::RenderingType::SLICE);
    expectNear(sprite->getCenterRect(), Rect(1, 3, 97, 43));
}

TEST_F(Scale9SpriteTest, TrimmedFrameKeepsTheBordersOfTheUntrimmedImage)
{
    Texture2D* texture = textures()->addImage("panel.png");
    ASSERT_NE(texture, nullptr);
    // A 60x20 picture cut from the middle of a 90x30 original.
    SpriteFrame* frame
        = SpriteFrame::createWithTexture(texture, Rect(15, 5, 60, 20), false, Vec2::ZERO, Size(90, 30));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(30, 10, 30, 10));
    ASSERT_NE(sprite, nullptr);
    expectNear(sprite->getCenterRect(), Rect(15, 5, 30, 10));
    EXPECT_EQ(sprite->getCapInsets(), Rect(30, 10, 30, 10));
}

TEST_F(Scale9SpriteTest, NinePatchPictureLosesItsMarkerBorderAndKeepsItsInsets)
{
    // 12x8 picture with a one-pixel marker border: stretch columns 4..7, rows 3..4.
    const int w = 12;
    const int h = 8;
    std::vector<uint8_t> rgba(w * h * 4, 0);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            rgba[(y * w + x) * 4 + 0] = rgba[(y * w + x) * 4 + 3] = 255;
    for (int x = 4; x < 8; ++x)
        rgba[x * 4 + 3] = 255;
    for (int y = 3; y < 5; ++y)
        rgba[y * w * 4 + 3] = 255;
    write("frame.9.png", kiln_test::encodePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, rgba));

    Scale9Sprite* sprite = Scale9Sprite::create(Rect(1, 1, 2, 2), "frame.9.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->getTexture()->isContain9PatchInfo());
    EXPECT_TRUE(sprite->isPatch9());
    const Rect rect = sprite->getTextureRect();
    EXPECT_FLOAT_EQ(rect.origin.x, 1.3f);
    EXPECT_FLOAT_EQ(rect.origin.y, 1.3f);
    EXPECT_FLOAT_EQ(rect.size.width, 10);
    EXPECT_FLOAT_EQ(rect.size.height, 6);
    const Rect fromFile = sprite->getTexture()->getSpriteFrameCapInset(nullptr);
    EXPECT_EQ(sprite->getCapInsets(), fromFile) << "the file's insets win over the ones passed";
}

TEST_F(Scale9SpriteTest, DamagedNinePatchMarkersMeanAPlainPicture)
{
    // No marker pixel in the top row or the left column.
    std::vector<uint8_t> rgba(6 * 6 * 4, 0);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x)
            rgba[(y * 6 + x) * 4 + 3] = 255;
    write("broken.9.png", kiln_test::encodePng(6, 6, PNG_COLOR_TYPE_RGB_ALPHA, rgba));
    Scale9Sprite* sprite = Scale9Sprite::create("broken.9.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isPatch9());
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 6, 6));
}

TEST_F(Scale9SpriteTest, NullFrameFailsButStillUpdatesTheInsets)
{
    OpenScale9Sprite* sprite = OpenScale9Sprite::make();
    EXPECT_FALSE(sprite->initWithSpriteFrame(nullptr, Rect(5, 5, 10, 10)));
    // Without a picture the size is zero: the clamped width and height of 1 show that the
    // given insets went through the update.
    EXPECT_FLOAT_EQ(sprite->getInsetRight(), -1);
    EXPECT_FLOAT_EQ(sprite->getInsetBottom(), -1);

    Scale9Sprite* sized = Scale9Sprite::create("panel.png");
    sized->setContentSize(Size(200, 40));
    EXPECT_EQ(sized->getPreferredSize(), Size(200, 40));
    sized->setPreferredSize(Size(50, 60));
    EXPECT_EQ(sized->getContentSize(), Size(50, 60));
}

TEST_F(Scale9SpriteTest, GreyAndNormalStatesSwitchPrograms)
{
    Scale9Sprite* sprite = Scale9Sprite::create("panel.png");
    GLProgramCache* programs = GLProgramCache::getInstance();
    sprite->setState(Scale9Sprite::State::GRAY);
    EXPECT_EQ(sprite->getGLProgram(), programs->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE));
    sprite->setState(Scale9Sprite::State::NORMAL);
    EXPECT_EQ(
        sprite->getGLProgram(), programs->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

TEST_F(Scale9SpriteTest, MissingFrameNameLogsAndGivesNull)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Could not allocate Scale9Sprite()"), std::string::npos);
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
}

TEST_F(Scale9SpriteTest, ImageViewSlicingKeepsTheSizeAskedFor)
{
    ui::ImageView* view = ui::ImageView::create("panel.png");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), Size(90, 30)) << "the picture's size while ignoring the size";
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize()) << "refused while slicing";
    view->setContentSize(Size(200, 60));
    EXPECT_EQ(view->getContentSize(), Size(200, 60));
    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize()) << "the earlier rule comes back";
    EXPECT_EQ(view->getContentSize(), Size(90, 30));

    view->setCapInsets(Rect(10, 5, 120, 10));
    EXPECT_EQ(view->getCapInsets(), Rect(45, 5, 1, 10)) << "wider than the picture: a one-unit middle";
}

} // namespace
} // namespace kiln::test
