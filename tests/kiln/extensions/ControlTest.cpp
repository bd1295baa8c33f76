// Controls: event bits and invocations, the push button (zoom, margins, per-state looks,
// opacity) and the slider, with touches injected through the GL view.
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/ControlButton.h"
#include "kiln/extensions/ControlSlider.h"
#include "kiln/ui/Scale9Sprite.h"
#include "kiln/ui/Widget.h"
#include "kiln/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using extension::Control;
using extension::ControlButton;
using extension::ControlSlider;
using extension::Invocation;
using Ev = Control::EventType;

// Records (event bit, name) of every call it receives.
class Recorder : public Ref {
public:
    Recorder() = default;
    void onEvent(Ref*, int event, const std::string& name)
    {
        calls.push_back(std::to_string(event) + ":" + name);
        if (then)
            then();
    }
    static Invocation::Handler handler() { return static_cast<Invocation::Handler>(&Recorder::onEvent); }
    std::vector<std::string> calls;
    std::function<void()> then;
};

class ControlTest : public UiTest {
protected:
    void TearDown() override
    {
        recorder.then = nullptr;
        UiTest::TearDown();
    }
    ControlButton* addButton(Node* parent, const std::string& title = "OK")
    {
        ControlButton* button = ControlButton::create(title, "DejaVu Sans", 16);
        button->setPosition(100, 100);
        parent->addChild(button);
        return button;
    }
    Recorder recorder;
};

TEST_F(ControlTest, InvocationsFireByAscendingBitInRegistrationOrder)
{
    Control* control = Control::create();
    control->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::TOUCH_UP_INSIDE, "up");
    control->addTargetWithActionForControlEvents(
        &recorder, Recorder::handler(), Ev::TOUCH_DOWN | Ev::TOUCH_UP_INSIDE, "both");
    control->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::TOUCH_DOWN);
    control->sendActionsForControlEvents(Ev::TOUCH_UP_INSIDE | Ev::TOUCH_DOWN);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "1:both", "1:", "32:up", "32:both" }));

    recorder.calls.clear();
    control->removeTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::TOUCH_DOWN);
    control->sendActionsForControlEvents(static_cast<Ev>(1 | 32 | 512 | 4096));
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "32:up", "32:both" }))
        << "bits beyond the nine ignored";

    recorder.calls.clear();
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, Ev::TOUCH_UP_INSIDE);
    control->sendActionsForControlEvents(Ev::TOUCH_UP_INSIDE);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ControlTest, ControlSurvivesAHandlerThatReleasesIt)
{
    Control* control = Control::create();
    control->retain();
    drainPool(); // now the test holds the only reference
    control->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::VALUE_CHANGED, "a");
    control->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::VALUE_CHANGED, "b");
    recorder.then = [&] {
        if (recorder.calls.size() == 1)
            control->release();
    };
    control->sendActionsForControlEvents(Ev::VALUE_CHANGED);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "256:a", "256:b" }));
}

TEST_F(ControlTest, StateFollowsTheFlagsAndClearedTargetsCallNothing)
{
    Control* control = Control::create();
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    control->setSelected(false);
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(control->getState(), Control::State::NORMAL);

    Invocation* invocation = Invocation::create(&recorder, Recorder::handler(), 1, "x");
    invocation->setTarget(nullptr);
    invocation->invoke(control);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ControlTest, ButtonZoomsAroundItsOwnScale)
{
    Scene* scene = runPlainScene();
    ControlButton* button = addButton(scene);
    button->setScale(0.5f);
    press(100, 100);
    run(0.1f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.55f);
    lift(100, 100);
    frame(0.01f);
    press(100, 100); // during the return: back to 0.5 first, then zoom from there
    run(0.1f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.55f);
    lift(100, 100);
    run(0.1f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.5f);
}

TEST_F(ControlTest, MoveMarginWidensTheReleaseButNotThePress)
{
    Scene* scene = runPlainScene();
    ControlButton* button = addButton(scene);
    button->setZoomOnTouchDown(false);
    button->setTouchMoveMargin(20);
    button->addTargetWithActionForControlEvents(
        &recorder, Recorder::handler(), Ev::TOUCH_UP_INSIDE | Ev::TOUCH_UP_OUTSIDE | Ev::TOUCH_DOWN);
    const Rect box = button->getBoundingBox();
    const float outside = box.getMaxX() + 20;

    press(outside, 100);
    lift(outside, 100);
    EXPECT_TRUE(recorder.calls.empty()) << "the press needs the began margin";
    press(100, 100);
    drag(outside, 100);
    lift(outside, 100);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "1:", "32:" }));

    recorder.calls.clear();
    press(100, 100, 1);
    lift(outside + 2, 100, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "1:", "64:" }));
}

TEST_F(ControlTest, SelectedButtonReturnsToSelectedAfterHighlight)
{
    ControlButton* button = ControlButton::create("A", "DejaVu Sans", 12);
    button->setSelected(true);
    button->setHighlighted(true);
    EXPECT_EQ(button->getState(), Control::State::HIGH_LIGHTED);
    button->setHighlighted(false);
    EXPECT_EQ(button->getState(), Control::State::SELECTED);
}

TEST_F(ControlTest, PerStateLooksFallBackToNormal)
{
    ControlButton* button = ControlButton::create("Normal", "DejaVu Sans", 12);
    EXPECT_EQ(button->getTitleForState(Control::State::DISABLED), "Normal");
    button->setTitleForState("Pressed", Control::State::HIGH_LIGHTED);
    button->setTitleColorForState(Color3B(255, 0, 0), Control::State::HIGH_LIGHTED);
    button->setHighlighted(true);
    EXPECT_EQ(button->getCurrentTitle(), "Pressed");
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B(255, 0, 0));
    button->setTitleForState("", Control::State::HIGH_LIGHTED);
    EXPECT_EQ(button->getCurrentTitle(), "Normal");
    EXPECT_EQ(button->getBackgroundSpriteForState(Control::State::SELECTED),
        button->getBackgroundSpriteForState(Control::State::NORMAL));
    EXPECT_EQ(button->getTitleTTFForState(Control::State::NORMAL), "DejaVu Sans");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(Control::State::NORMAL), 12);
}

TEST_F(ControlTest, MarginsSizeTheAdjustedBackground)
{
    ControlButton* button = ControlButton::create("Margins", "DejaVu Sans", 14);
    button->setMargins(10, 4);
    const Size title = button->getTitleLabel()->getBoundingBox().size;
    const Size background = button->getBackgroundSprite()->getContentSize();
    EXPECT_FLOAT_EQ(background.width, title.width + 20);
    EXPECT_FLOAT_EQ(background.height, title.height + 8);
    EXPECT_EQ(button->getContentSize(), background);
}

TEST_F(ControlTest, OpacityReachesEveryStatesLook)
{
    ControlButton* button = ControlButton::create("A", "DejaVu Sans", 12);
    Label* pressed = Label::createWithSystemFont("B", "DejaVu Sans", 12);
    button->setTitleLabelForState(pressed, Control::State::HIGH_LIGHTED);
    button->setOpacity(100);
    EXPECT_EQ(pressed->getOpacity(), 100) << "a title not shown now fades too";
    EXPECT_EQ(button->getTitleLabelForState(Control::State::NORMAL)->getOpacity(), 100);

    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(button);
    parent->setOpacity(128);
    EXPECT_EQ(pressed->getDisplayedOpacity(), static_cast<uint8_t>(100 * 128 / 255.0f));
}

TEST_F(ControlTest, WidgetAndControlDoNotBeginTogether)
{
    Scene* scene = runPlainScene();
    ControlButton* button = addButton(scene);
    button->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::TOUCH_DOWN, "button");
    ui::Widget* widget = ui::Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(Size(40, 40));
    widget->setPosition(250, 100);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType) { log.push_back("widget"); });
    scene->addChild(widget);

    press(100, 100, 1);
    press(250, 100, 2);
    EXPECT_TRUE(log.empty()) << "the held button keeps the widget from beginning";
    lift(250, 100, 2);
    lift(100, 100, 1);

    press(250, 100, 3);
    press(100, 100, 4);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "1:button" })) << "only the first press reached it";
    lift(100, 100, 4);
    lift(250, 100, 3);
}

class ControlSliderTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        write("track.png", solidPng(200, 10, 80, 80, 80));
        write("progress.png", solidPng(200, 10, 0, 200, 0));
        write("thumb.png", solidPng(20, 20, 255, 255, 255));
    }
    ControlSlider* addSlider(Node* parent)
    {
        ControlSlider* slider = ControlSlider::create(
            Sprite::create("track.png"), Sprite::create("progress.png"), Sprite::create("thumb.png"));
        // Bounding box of the content size (200 x 20) anchored in the middle at (160, 100).
        slider->setPosition(160, 100);
        parent->addChild(slider);
        return slider;
    }
};

TEST_F(ControlSliderTest, MinimumAboveMaximumMovesTheMaximum)
{
    ControlSlider* slider = addSlider(runPlainScene());
    slider->setValue(0.5f);
    slider->setMinimumValue(3);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 4);
    EXPECT_FLOAT_EQ(slider->getValue(), 3);
    slider->setMaximumValue(1);
    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 0);
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
}

TEST_F(ControlSliderTest, AllowedRangeClampsDragsOnly)
{
    ControlSlider* slider = addSlider(runPlainScene());
    slider->setMinimumAllowedValue(0.2f);
    slider->setMaximumAllowedValue(0.8f);
    slider->addTargetWithActionForControlEvents(&recorder, Recorder::handler(), Ev::VALUE_CHANGED);

    press(160, 100);
    drag(10, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);
    drag(310, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.8f);
    lift(310, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.8f);
    EXPECT_EQ(recorder.calls.size(), 4u) << "press, two moves and the release each send";

    slider->setValue(1);
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
}

TEST_F(ControlSliderTest, ProgressIsCutAtTheThumb)
{
    ControlSlider* slider = addSlider(runPlainScene());
    slider->setValue(0.3f);
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 60);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 60);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 60);

    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    press(160, 100);
    lift(160, 100);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.3f) << "a disabled slider ignores touches";
}

} // namespace
} // namespace kiln::test
