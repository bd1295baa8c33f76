// Buttons: press zoom with and without a pressed picture, the title's font kinds, cap insets
// on small pictures, the grey disabled look, creation by type name and cloning.
#include "kiln/ui/Button.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/Label.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kiln::test {
namespace {

using ui::Button;
using ui::Scale9Sprite;

class UiButton : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("normal.png", solidPng(40, 30, 200, 200, 200));
        write("pressed.png", solidPng(40, 30, 100, 100, 100));
        write("disabled.png", solidPng(40, 30, 50, 50, 50));
    }
    Button* addButton(Node* parent, const std::string& pressed = "")
    {
        Button* button = Button::create("normal.png", pressed);
        button->setPosition(100, 100);
        button->setTouchEnabled(true);
        parent->addChild(button);
        return button;
    }
};

TEST_F(UiButton, WithoutPressedPicturePressingZoomsTheNormalPictureAtOnce)
{
    Scene* scene = runPlainScene();
    Button* button = addButton(scene);
    button->setPressedActionEnabled(true); // no pressed picture: the zoom is immediate anyway
    EXPECT_EQ(button->getContentSize(), Size(40, 30));

    press(100, 100);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), 1.1f);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible()) << "the empty pressed picture is shown";
    EXPECT_EQ(button->getRendererNormal()->getNumberOfRunningActions(), 0);

    lift(100, 100);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    EXPECT_FALSE(button->getRendererClicked()->isVisible());
}

TEST_F(UiButton, PressedActionAnimatesThePressedPicture)
{
    Scene* scene = runPlainScene();
    Button* button = addButton(scene, "pressed.png");
    button->setPressedActionEnabled(true);
    button->setTitleText("Go");

    press(100, 100);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.1f) << "the hidden picture jumps";
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f) << "the shown one animates";
    run(0.03f);
    EXPECT_GT(button->getRendererClicked()->getScaleX(), 1.0f);
    EXPECT_LT(button->getRendererClicked()->getScaleX(), 1.1f);
    run(0.05f);
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleY(), 1.1f);

    lift(100, 100);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleX(), 1.0f);
}

TEST_F(UiButton, PressedPictureWithoutActionOnlySwapsPictures)
{
    Scene* scene = runPlainScene();
    Button* button = addButton(scene, "pressed.png");
    press(100, 100);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
    lift(100, 100);
}

TEST_F(UiButton, TitleFontKindsFollowTheName)
{
    const std::filesystem::path fonts = FONT_FIXTURE_DIR;
    std::filesystem::copy_file(fonts / "dejavu.fnt", dir.path() / "TITLE.FNT");
    std::filesystem::copy_file(fonts / "dejavu.png", dir.path() / "dejavu.png");

    Button* button = Button::create("normal.png");
    EXPECT_EQ(button->getTitleText(), "");
    EXPECT_EQ(button->getTitleColor(), Color3B::WHITE);

    button->setTitleFontSize(15.7f);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 15.0f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getSystemFontSize(), 15.0f);

    button->setTitleFontName("Thonburi");
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::SYSTEM);
    EXPECT_EQ(button->getTitleFontName(), "Thonburi");

    button->setTitleFontName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::TTF);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getTrueTypeSpec().fontSize, 15.0f);

    button->setTitleFontName("TITLE.FNT");
    EXPECT_EQ(button->getTitleFontType(), Button::FontType::BMFONT) << "the extension test ignores case";
    EXPECT_EQ(button->getTitleRenderer()->getLabelType(), LabelKind::BITMAP_FONT);
    button->setTitleFontSize(40.0f);
    EXPECT_EQ(button->getTitleRenderer()->getLabelType(), LabelKind::BITMAP_FONT);
}

TEST_F(UiButton, TitleSizesAButtonWithoutPicture)
{
    Button* button = Button::create();
    button->setTitleFontName("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    button->setTitleText("Hello");
    const Size title = button->getTitleRenderer()->getContentSize();
    EXPECT_GT(title.width, 0.0f);
    EXPECT_EQ(button->getContentSize(), title);
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(title.width / 2, title.height / 2));
}

TEST_F(UiButton, CapInsetsLargerThanThePictureShrinkToACentreUnit)
{
    Button* button = Button::create("normal.png");
    button->setCapInsetsNormalRenderer(Rect(0, 0, 100, 100));
    EXPECT_EQ(button->getCapInsetsNormalRenderer(), Rect(20, 15, 1, 1));
    button->setCapInsetsNormalRenderer(Rect(5, 5, 10, 10));
    EXPECT_EQ(button->getCapInsetsNormalRenderer(), Rect(5, 5, 10, 10));
}

TEST_F(UiButton, NineSliceKeepsTheAskedSizeAndRestoresTheSizeRule)
{
    Scene* scene = runPlainScene();
    Button* button = addButton(scene);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize()) << "refused while sliced";
    button->setContentSize(Size(120, 60));
    frame(0.016f);
    EXPECT_EQ(button->getRendererNormal()->getContentSize(), Size(120, 60));
    EXPECT_EQ(button->getRendererNormal()->getPosition(), Vec2(60, 30));
    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(button->getContentSize(), Size(40, 30));
}

TEST_F(UiButton, DisabledLookUsesThePictureOrGrey)
{
    Button* plain = Button::create("normal.png");
    plain->setBright(false);
    EXPECT_EQ(plain->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    EXPECT_TRUE(plain->getRendererNormal()->isVisible());

    Button* withPicture = Button::create("normal.png", "", "disabled.png");
    withPicture->setBright(false);
    EXPECT_FALSE(withPicture->getRendererNormal()->isVisible());
    EXPECT_TRUE(withPicture->getRendererDisabled()->isVisible());
    EXPECT_EQ(withPicture->getVirtualRenderer(), withPicture->getRendererDisabled());

    Button* empty = Button::create();
    empty->setBright(false);
    EXPECT_EQ(empty->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
    EXPECT_TRUE(empty->getRendererNormal()->isVisible());
}

TEST_F(UiButton, CreatedByNameAndClonedWithItsProperties)
{
    Ref* made = ObjectFactory::getInstance()->createObject("Button");
    ASSERT_NE(dynamic_cast<Button*>(made), nullptr);
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("NoSuchWidget"), nullptr);

    Button* model = Button::create("normal.png", "pressed.png");
    model->setScale9Enabled(true);
    model->setCapInsets(Rect(4, 4, 10, 10));
    model->setTitleText("Fly");
    model->setTitleFontSize(18.0f);
    model->setTitleColor(Color3B::RED);
    model->setPressedActionEnabled(true);
    model->setZoomScale(0.3f);

    auto* copy = dynamic_cast<Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getCapInsetsPressedRenderer(), Rect(4, 4, 10, 10));
    EXPECT_EQ(copy->getTitleText(), "Fly");
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 18.0f);
    EXPECT_EQ(copy->getTitleColor(), Color3B::RED);
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
    EXPECT_EQ(copy->getRendererNormal()->getTexture(), model->getRendererNormal()->getTexture());

    // Empty renderers clone without trouble.
    auto* blank = dynamic_cast<Button*>(Button::create()->clone());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getTitleRenderer(), nullptr);
}

} // namespace
} // namespace kiln::test
