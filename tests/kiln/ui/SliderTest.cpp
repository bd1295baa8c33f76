// Loading bars and sliders: percent clamping, cut and flipped bars, sliced bars, slider
// touches and their event order, the ball outside the bar, creation by name and cloning.
#include "kiln/ui/Slider.h"
#include "WidgetTestSupport.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/ui/LoadingBar.h"
#include "kiln/ui/Scale9Sprite.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ui::LoadingBar;
using ui::Slider;
using ui::SliderEventType;
using ui::Widget;

class UiLoadingBar : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("bar.png", solidPng(200, 20, 0, 200, 0));
    }
};

TEST_F(UiLoadingBar, PercentIsClampedToTheRange)
{
    LoadingBar* bar = LoadingBar::create("bar.png", Widget::TextureResType::LOCAL, 50);
    for (const auto& [asked, stored] : { std::pair { 150.0f, 100.0f }, { -5.0f, 0.0f }, { 42.5f, 42.5f } }) {
        bar->setPercent(asked);
        EXPECT_FLOAT_EQ(bar->getPercent(), stored) << asked;
    }
}

TEST_F(UiLoadingBar, PlainBarIsCutAndFlippedForTheRightDirection)
{
    Scene* scene = runPlainScene();
    LoadingBar* bar = LoadingBar::create("bar.png");
    scene->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    bar->setPercent(30);
    frame(0.016f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 60.0f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getScaleX(), 1.0f) << "cut, not squeezed";
    EXPECT_FALSE(bar->getBarRenderer()->isFlippedX());
    EXPECT_EQ(bar->getBarRenderer()->getPosition(), Vec2(0, 10));

    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(bar->getBarRenderer()->isFlippedX());
    EXPECT_EQ(bar->getBarRenderer()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(bar->getBarRenderer()->getPosition(), Vec2(200, 10));

    auto* copy = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getPercent(), 30.0f);
    EXPECT_EQ(copy->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(copy->getBarRenderer()->isFlippedX());

    // An empty name is ignored.
    bar->loadTexture("");
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
}

TEST_F(UiLoadingBar, SlicedBarIsResizedAndKeepsTheAskedSize)
{
    Scene* scene = runPlainScene();
    LoadingBar* bar = LoadingBar::create("bar.png");
    scene->addChild(bar);
    bar->setScale9Enabled(true);
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize()) << "refused while sliced";
    bar->setContentSize(Size(300, 20));
    bar->setPercent(30);
    frame(0.016f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getContentSize().width, 90.0f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 200.0f)
        << "the whole picture, sliced";

    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
}

class UiSlider : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("track.png", solidPng(200, 20, 80, 80, 80));
        write("progress.png", solidPng(200, 20, 0, 0, 200));
        write("ball.png", solidPng(20, 20, 250, 250, 250));
        write("ball_on.png", solidPng(20, 20, 200, 0, 0));
    }
    // A 200-wide slider centred at (200, 100): its bar spans x 100 to 300.
    Slider* addSlider(Node* parent, const std::string& pressedBall = "")
    {
        Slider* slider = Slider::create();
        slider->loadBarTexture("track.png");
        slider->loadProgressBarTexture("progress.png");
        slider->loadSlidBallTextures("ball.png", pressedBall);
        slider->setPosition(200, 100);
        slider->setTouchEnabled(true);
        slider->addEventListener([this](Ref*, Slider::EventType type) {
            static const char* names[] = { "changed", "down", "up", "cancel" };
            log.push_back(names[static_cast<int>(type)]);
        });
        parent->addChild(slider);
        frame(0.016f);
        return slider;
    }
};

class OlderListener : public Ref {
public:
    void onEvent(Ref*, SliderEventType type) { types.push_back(static_cast<int>(type)); }
    std::vector<int> types;
};

TEST_F(UiSlider, TouchSetsTheTruncatedPercentAndReportsInOrder)
{
    Scene* scene = runPlainScene();
    Slider* slider = addSlider(scene);
    OlderListener older;
    slider->addEventListenerSlider(
        &older, static_cast<ui::SEL_SlidPercentChangedEvent>(&OlderListener::onEvent));

    press(199.9f, 100);
    EXPECT_EQ(slider->getPercent(), 49);
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 98.0f);
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getTextureRect().size.width, 98.0f);
    drag(250.5f, 100);
    EXPECT_EQ(slider->getPercent(), 75);
    drag(400, 100); // beyond the end
    EXPECT_EQ(slider->getPercent(), 100);
    lift(400, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "down", "changed", "changed", "changed", "up" }));
    EXPECT_EQ(older.types, (std::vector<int>(5, 0))) << "the older form sees only the percent change";
}

TEST_F(UiSlider, BallOutsideTheBarStillClaimsTheTouch)
{
    Scene* scene = runPlainScene();
    Slider* slider = addSlider(scene, "ball_on.png");
    slider->setPercent(100); // ball centre at x 300, reaching 310
    press(306, 100);
    EXPECT_EQ(log, (std::vector<std::string> { "down" }));
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    EXPECT_FALSE(slider->getSlidBallNormalRenderer()->isVisible());
    lift(306, 100);
    EXPECT_TRUE(slider->getSlidBallNormalRenderer()->isVisible());

    log.clear();
    press(200, 150); // above the bar and the ball
    lift(200, 150);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiSlider, PressWithoutPressedBallZoomsTheBall)
{
    Scene* scene = runPlainScene();
    Slider* slider = addSlider(scene);
    press(150, 100);
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.1f);
    lift(150, 100);
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.0f);
}

TEST_F(UiSlider, NineSliceRefusesIgnoreSizeAndResizesTheProgress)
{
    Scene* scene = runPlainScene();
    Slider* slider = addSlider(scene);
    slider->setScale9Enabled(true);
    slider->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->setContentSize(Size(400, 20));
    slider->setPercent(25);
    frame(0.016f);
    EXPECT_EQ(slider->getBarRenderer()->getContentSize(), Size(400, 20));
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 100.0f);
}

TEST_F(UiSlider, CreatedByNameAndCloned)
{
    ASSERT_NE(dynamic_cast<Slider*>(ObjectFactory::getInstance()->createObject("Slider")), nullptr);

    Scene* scene = runPlainScene();
    Slider* model = addSlider(scene);
    model->setMaxPercent(50);
    model->setPercent(20);
    auto* copy = dynamic_cast<Slider*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMaxPercent(), 50);
    EXPECT_EQ(copy->getPercent(), 20);
    EXPECT_EQ(copy->getContentSize(), Size(200, 20));
    EXPECT_EQ(
        copy->getSlidBallNormalRenderer()->getTexture(), model->getSlidBallNormalRenderer()->getTexture());

    // A slider without pictures or range clones and moves without trouble.
    Slider* blank = Slider::create();
    blank->setMaxPercent(0);
    blank->setPercent(10);
    EXPECT_EQ(blank->getPercent(), 0);
    ASSERT_NE(blank->clone(), nullptr);
}

} // namespace
} // namespace kiln::test
