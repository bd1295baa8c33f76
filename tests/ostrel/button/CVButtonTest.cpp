// The framework button with real DejaVu titles on a running director: the default
// pressed look, style metrics and touch margins, disabled buttons, the click sound
// through the application's hook, title fitting and per-state backgrounds.

#include "../label/FrameworkTextState.h"
#include "../view/ViewTestSupport.h"
#include "kiln/label/LabelTestSupport.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/button/CVButton.h"
#include "ostrel/button/CVButtonStyle.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"

#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/TestImages.h"
#include "kiln/ui/Scale9Sprite.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

// The fixtures are named after the suites; their own namespace keeps them apart from
// the framework classes of the same name.
namespace ostrel::button_test {
namespace {

using kiln::Color3B;
using kiln::Size;
using kiln::extension::Control;
using Button = ostrel::CVButton;
using State = Control::State;

const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr Color3B kGrey { 140, 140, 140 };

std::string solidPng(int width, int height, uint8_t value)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, value);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

class CVButton : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(
                      kiln::test::kDejaVuSans, 0, Size(512, 512), 1, 1, nullptr),
            1);
        ASSERT_EQ(CVLabelFontRegistry::registerNumericFont(kMono, 0, Size(256, 256), 1, 1, nullptr), 1);
        scene = runPlainScene();
    }
    void TearDown() override
    {
        test::resetFrameworkTextState();
        kiln::SpriteFrameCache::destroyInstance();
        ViewFixture::TearDown();
    }

    // A 100 x 40 button centred at (100, 100) of the 320 x 240 window (y up).
    Button* addButton(Button* button, const std::string& title = "Play")
    {
        button->setTitleForAllStates(title);
        button->setPreferredSize(Size(100, 40));
        button->setPosition(100, 100);
        scene->addChild(button);
        frame(0.016f);
        return button;
    }
    // Touches take window coordinates with the origin top left.
    void press(float x = 100, float y = 100) { touchBegin(x, height - y); }
    void moveTo(float x, float y = 100) { touchMove(x, height - y); }
    void release(float x = 100, float y = 100) { touchEnd(x, height - y); }

    static Color3B titleColour(Button* button) { return button->getTitleLabel()->getColor(); }
    static Color3B backgroundColour(Button* button) { return button->getBackgroundSprite()->getColor(); }

    kiln::Scene* scene = nullptr;
};

TEST_F(CVButton, DefaultPressedLookIsGreyWithoutZoom)
{
    Button* button = addButton(Button::create());
    ASSERT_NE(button->getTitleCVLabel(), nullptr);
    EXPECT_EQ(button->getTitleCVLabel()->getString(), "Play");
    EXPECT_EQ(titleColour(button), Color3B::WHITE);
    EXPECT_EQ(backgroundColour(button), Color3B::WHITE);

    press();
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getState(), State::HIGH_LIGHTED);
    EXPECT_EQ(titleColour(button), kGrey);
    EXPECT_EQ(backgroundColour(button), kGrey) << "the NORMAL background is darkened while pressed";
    run(0.2f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);

    release();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(titleColour(button), Color3B::WHITE);
    EXPECT_EQ(backgroundColour(button), Color3B::WHITE);

    // A style's coloured pressed title is kept; only white is darkened.
    CVButtonStateStyle pressed;
    pressed.titleColour = Color3B(255, 0, 0);
    CVButtonStyles::registerButtonStyle(
        "red", CVButtonStyleBuilder().setStateStyle(State::HIGH_LIGHTED, pressed).build());
    button->setStyle("red");
    press();
    EXPECT_EQ(titleColour(button), Color3B(255, 0, 0));
    EXPECT_EQ(backgroundColour(button), kGrey);
    release();
}

TEST_F(CVButton, StyleMetricsSetTouchMarginsZoomAndTitleStyle)
{
    CVLabelStyle gold;
    gold.textColour = kiln::Color4B(255, 200, 0, 255);
    CVLabelStyles::registerLabelStyle("gold", gold);
    struct Case {
        float touchMoveMargin;
        float insideOffset; // beyond the right edge, still pressed
        float outsideOffset; // beyond the right edge, no longer pressed
    };
    // 0 stands for the default 20.
    for (const Case& c : { Case { 0, 18, 22 }, Case { 5, 3, 7 }, Case { 40, 38, 42 } }) {
        CVButtonMetrics metrics;
        metrics.touchMoveMargin = c.touchMoveMargin;
        CVButtonStyles::registerButtonStyle(
            "wide", CVButtonStyleBuilder().setMetrics(metrics).setTitleLabelStyle("gold").build());
        Button* button = addButton(Button::create("wide"));
        EXPECT_EQ(button->getTitleCVLabel()->getRequestedTextColor(), gold.textColour);
        const float right = 150;
        press();
        moveTo(right + c.insideOffset);
        EXPECT_TRUE(button->isHighlighted()) << c.touchMoveMargin;
        moveTo(right + c.outsideOffset);
        EXPECT_FALSE(button->isHighlighted()) << c.touchMoveMargin;
        release(right + c.outsideOffset);
        button->removeFromParent();
    }

    // Zoom, scale ratio and margins come from the metrics too.
    CVButtonMetrics zoom;
    zoom.zoomOnTouchDown = true;
    zoom.scaleRatio = 1.5f;
    zoom.marginH = 4;
    CVButtonStyle style = CVButtonStyleBuilder().setMetrics(zoom).build();
    Button* button = addButton(Button::create(style));
    EXPECT_EQ(button->getHorizontalOrigin(), 4);
    press();
    run(0.2f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    release();
    run(0.2f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);

    // A name nobody registered gives the default style: default metrics, darkened press.
    button->setStyle("nobody");
    EXPECT_EQ(button->getMetrics().touchMoveMargin, 20);
    EXPECT_EQ(button->getHorizontalOrigin(), 10);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_EQ(button->getStateStyles().at(State::HIGH_LIGHTED).titleColour, kGrey);
}

TEST_F(CVButton, DisabledOrUntouchableButtonsNeverHighlight)
{
    Button* button = addButton(Button::create());
    button->setEnabled(false);
    button->setHighlighted(true);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->getState(), State::DISABLED);
    press();
    EXPECT_FALSE(button->isHighlighted());
    release();
    EXPECT_EQ(titleColour(button), Color3B::WHITE);

    button->setEnabled(true);
    button->setTouchAllowed(false);
    press();
    EXPECT_FALSE(button->isHighlighted());
    release();
    button->setTouchAllowed(true);
    press();
    EXPECT_TRUE(button->isHighlighted());
    release();
}

TEST_F(CVButton, ClickSoundPlaysOnceThroughTheApplicationHook)
{
    Button* button = addButton(Button::create());
    // No hook installed: a tap plays nothing and does not fail.
    button->setClickSoundName("tap");
    press();
    release();

    std::vector<std::string> played;
    hooks::playSoundHook.install([&](const std::string& name) { played.push_back(name); });
    button->setClickSoundName("tap");
    button->setClickSoundName("click");
    press();
    release();
    EXPECT_EQ(played, std::vector<std::string> { "click" });

    // Released outside: no click.
    press();
    moveTo(250);
    release(250);
    EXPECT_EQ(played.size(), 1u);

    // An empty name silences the button.
    button->setClickSoundName("");
    press();
    release();
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(CVButton, TitleShrinksIntoTheWidthLessTheMargins)
{
    Button* button = addButton(Button::create(), "A title far too long for this small button");
    auto* title = button->getTitleCVLabel();
    ASSERT_NE(title, nullptr);
    frame(0.016f);
    EXPECT_EQ(title->getDimensions(), Size(80, 36));
    EXPECT_EQ(title->getOverflow(), kiln::OverflowMode::SHRINK);
    EXPECT_FALSE(title->isWrapEnabled());
    EXPECT_LT(title->getRenderingFontSize(), 12.0f) << "the long title is shrunk";
    EXPECT_GT(title->getRenderingFontSize(), 0.0f);

    // A maximum width wins over the preferred width; wrapping follows the metrics.
    button->setTitleMaxWidth(150);
    button->setTitleWraps(true);
    frame(0.016f);
    EXPECT_EQ(title->getDimensions(), Size(130, 36));
    EXPECT_TRUE(title->isWrapEnabled());

    // A short title keeps its size.
    Button* small = addButton(Button::create(), "OK");
    frame(0.016f);
    EXPECT_FLOAT_EQ(small->getTitleCVLabel()->getRenderingFontSize(), 12.0f);

    // The title's size is set per state through the label; the TTF name is not used.
    small->setTitleTTFSizeForState(20, State::NORMAL);
    EXPECT_FLOAT_EQ(small->getTitleCVLabel()->getFontSize(), 20.0f);
    EXPECT_EQ(small->getTitleTTFSizeForState(State::NORMAL), 0.0f);
    small->setTitleTTFForState("Arial", State::NORMAL);
    EXPECT_EQ(small->getTitleTTFForState(State::NORMAL), "");
    EXPECT_EQ(small->getTitleLabelForState(State::NORMAL), small->getTitleCVLabel());
}

TEST_F(CVButton, StateStylesSetBackgroundsFromFilesAndSheets)
{
    brimvale::test::writeFile(dir.path() / "normal.png", solidPng(20, 10, 255));
    brimvale::test::writeFile(dir.path() / "sheet.png", solidPng(64, 32, 128));
    brimvale::test::writeFile(dir.path() / "sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict><key>down.png</key><dict>"
        "<key>frame</key><string>{{0,0},{16,8}}</string><key>rotated</key><false/>"
        "<key>sourceSize</key><string>{16,8}</string></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
    CVButtonStateStyle normal;
    normal.backgroundFile = "normal.png";
    CVButtonStateStyle pressed;
    pressed.backgroundPlist = "sheet.plist";
    pressed.backgroundFrame = "down.png";
    pressed.plainBackground = true;
    CVButtonStateStyle disabled;
    disabled.backgroundFile = "missing.png"; // cannot be read: NORMAL's shows
    disabled.titleColour = Color3B(90, 90, 90);
    CVButtonMetrics insets;
    insets.backgroundInsetLeft = 3;
    insets.backgroundInsetBottom = 2;
    CVButtonStyle style = CVButtonStyleBuilder()
                              .setMetrics(insets)
                              .setStateStyle(State::NORMAL, normal)
                              .setStateStyle(State::HIGH_LIGHTED, pressed)
                              .setStateStyle(State::DISABLED, disabled)
                              .build();
    Button* button = addButton(Button::create(style));
    kiln::ui::Scale9Sprite* normalSprite = button->getBackgroundSpriteForState(State::NORMAL);
    kiln::ui::Scale9Sprite* pressedSprite = button->getBackgroundSpriteForState(State::HIGH_LIGHTED);
    ASSERT_NE(normalSprite, nullptr);
    ASSERT_NE(pressedSprite, nullptr);
    EXPECT_NE(normalSprite, pressedSprite);
    EXPECT_EQ(normalSprite->getOriginalSize(), Size(20, 10));
    EXPECT_EQ(pressedSprite->getOriginalSize(), Size(16, 8));
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("down.png"), nullptr);
    EXPECT_EQ(button->getBackgroundSpriteForState(State::DISABLED), normalSprite);
    // The metrics' insets reach the backgrounds the style brought.
    for (kiln::ui::Scale9Sprite* sprite : { normalSprite, pressedSprite }) {
        EXPECT_EQ(sprite->getInsetLeft(), 3);
        EXPECT_EQ(sprite->getInsetBottom(), 2);
        EXPECT_EQ(sprite->getInsetRight(), 0);
    }

    press();
    EXPECT_EQ(button->getBackgroundSprite(), pressedSprite);
    EXPECT_TRUE(pressedSprite->isVisible());
    EXPECT_FALSE(normalSprite->isVisible());
    EXPECT_EQ(backgroundColour(button), Color3B::WHITE) << "a plain pressed background is not darkened";
    EXPECT_EQ(titleColour(button), kGrey);
    release();

    button->setEnabled(false);
    EXPECT_EQ(titleColour(button), Color3B(90, 90, 90));
    EXPECT_EQ(button->getBackgroundSprite(), normalSprite);
}

} // namespace
} // namespace ostrel::button_test
