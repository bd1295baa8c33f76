// Widget scroll view: flick inertia with the quintic ease-out, slow drags without inertia,
// edge events, child presses taken over past the inch threshold, bar length and jumps.
#include "kiln/ui/ScrollView.h"
#include "WidgetTestSupport.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/ScrollViewBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kiln::test {
namespace {

using ui::ScrollView;
using ui::Widget;

class UiScrollView : public UiTest {
protected:
    // A 200 x 200 view at (50, 20) over content `contentHeight` high, showing its top.
    ScrollView* addView(Node* parent, float contentHeight)
    {
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setInnerContainerSize(Size(200, contentHeight));
        view->setPosition(50, 20);
        view->setDotsPerInch(160); // 7/160 inch = 7 points
        view->addEventListener([this](Ref*, ScrollView::EventType type) {
            if (type == ScrollView::EventType::SCROLL_TO_TOP) {
                log.push_back("top");
            } else if (type == ScrollView::EventType::AUTOSCROLL_ENDED) {
                log.push_back("ended");
            }
        });
        parent->addChild(view);
        frame(0);
        return view;
    }
};

TEST_F(UiScrollView, FlickInertiaAndChildCancel)
{
    Scene* scene = runPlainScene();
    ScrollView* view = addView(scene, 3000);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -2800.0f) << "the top shows first";

    // 30 points upwards in 30 ms: 1000 points per second.
    press(150, 60);
    for (int i = 1; i <= 3; ++i) {
        frame(0.01f);
        drag(150, 60.0f + 10.0f * static_cast<float>(i));
    }
    lift(150, 90);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -2770.0f);
    ASSERT_TRUE(view->isAutoScrolling());

    const float duration = std::pow(1000.0f / 5.0f, 0.25f);
    const float start = -2770.0f;
    run(0.5f);
    const float progress = std::pow(0.5f / duration - 1.0f, 5.0f) + 1.0f;
    EXPECT_NEAR(view->getInnerContainerPosition().y, start + 700.0f * progress, 0.5f);
    run(duration);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(view->getInnerContainerPosition().y, start + 700.0f, 0.01f);
    EXPECT_EQ(log.back(), "ended");

    // A child button stays pressed for small moves and is cancelled past 7 points.
    ui::Button* button = ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100, 60));
    button->setTouchEnabled(true);
    view->addChild(button);
    button->setPosition(Vec2(100, -view->getInnerContainerPosition().y + 100));
    std::vector<Widget::TouchEventType> buttonEvents;
    button->addTouchEventListener([&](Ref*, Widget::TouchEventType type) { buttonEvents.push_back(type); });
    frame(0.016f);
    const float before = view->getInnerContainerPosition().y;
    press(150, 120);
    drag(150, 125);
    EXPECT_TRUE(button->isHighlighted()) << "5 points is below the threshold";
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, before);
    drag(150, 135);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, before + 10.0f);
    lift(150, 135);
    ASSERT_FALSE(buttonEvents.empty());
    EXPECT_EQ(buttonEvents.front(), Widget::TouchEventType::BEGAN);
    EXPECT_EQ(buttonEvents.back(), Widget::TouchEventType::CANCELED);
}

TEST_F(UiScrollView, SlowDragGivesNoInertia)
{
    Scene* scene = runPlainScene();
    ScrollView* view = addView(scene, 1000);
    press(150, 60);
    frame(0.3f);
    drag(150, 80);
    frame(0.3f);
    lift(150, 100);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -780.0f) << "the release itself does not scroll";
}

TEST_F(UiScrollView, EdgeEventsFireEveryStepPastTheEnd)
{
    Scene* scene = runPlainScene();
    ScrollView* view = addView(scene, 600);
    press(150, 150);
    drag(150, 140);
    drag(150, 130);
    drag(150, 120);
    lift(150, 120);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f) << "the content stays at its top";
    EXPECT_EQ(std::count(log.begin(), log.end(), "top"), 3) << "one per step";
}

TEST_F(UiScrollView, BarLengthAndPercentJumps)
{
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(300, 400));
    view->setInnerContainerSize(Size(300, 1200));
    ASSERT_NE(view->getVerticalScrollBar(), nullptr);
    EXPECT_EQ(view->getHorizontalScrollBar(), nullptr);
    view->jumpToPercentVertical(0);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -800.0f) << "top of the content";
    EXPECT_NEAR(view->getVerticalScrollBar()->getLength(), 120.0f, 0.001f);
    EXPECT_FLOAT_EQ(view->getVerticalScrollBar()->getPositionY() + 120.0f, 380.0f) << "at the top";
    view->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(view->getVerticalScrollBar()->getPositionY(), 20.0f);

    // Content smaller than the view grows to it and cannot scroll.
    view->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 400));
    view->jumpToPercentVertical(100);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);

    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getInnerContainerSize(), Size(300, 400));
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::VERTICAL);
}

// A 200 x 100 view scrolling both ways over 600 x 400 of content: corners and percents,
// jumped to and scrolled to; a view scrolling one way ignores the two-way operations.
TEST_F(UiScrollView, CornersAndPercentsOnBothAxes)
{
    struct Case {
        const char* name;
        std::function<void(ScrollView*)> move;
        Vec2 expected;
    };
    const Case cases[] = {
        { "jump top left", [](ScrollView* v) { v->jumpToTopLeft(); }, Vec2(0, -300) },
        { "jump top right", [](ScrollView* v) { v->jumpToTopRight(); }, Vec2(-400, -300) },
        { "jump bottom left", [](ScrollView* v) { v->jumpToBottomLeft(); }, Vec2(0, 0) },
        { "jump bottom right", [](ScrollView* v) { v->jumpToBottomRight(); }, Vec2(-400, 0) },
        { "jump percent (25, 50)", [](ScrollView* v) { v->jumpToPercentBothDirection(Vec2(25, 50)); },
            Vec2(-100, -150) },
        { "scroll top right", [](ScrollView* v) { v->scrollToTopRight(0.3f, true); }, Vec2(-400, -300) },
        { "scroll bottom left", [](ScrollView* v) { v->scrollToBottomLeft(0.3f, false); }, Vec2(0, 0) },
        { "scroll bottom right", [](ScrollView* v) { v->scrollToBottomRight(0.3f, true); }, Vec2(-400, 0) },
        { "scroll top left", [](ScrollView* v) { v->scrollToTopLeft(0.3f, true); }, Vec2(0, -300) },
        { "scroll percent (100, 0)",
            [](ScrollView* v) { v->scrollToPercentBothDirection(Vec2(100, 0), 0.3f, true); },
            Vec2(-400, -300) },
    };
    Scene* scene = runPlainScene();
    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::BOTH);
    view->setContentSize(Size(200, 100));
    view->setInnerContainerSize(Size(600, 400));
    scene->addChild(view);
    for (const Case& c : cases) {
        view->jumpToPercentBothDirection(Vec2(50, 50));
        c.move(view);
        run(0.4f);
        EXPECT_EQ(view->getInnerContainerPosition(), c.expected) << c.name;
    }

    view->jumpToPercentBothDirection(Vec2(50, 50));
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->jumpToBottomLeft();
    view->scrollToTopRight(0.1f, false);
    view->jumpToPercentBothDirection(Vec2(0, 0));
    run(0.2f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-200, -150)) << "two-way operations need BOTH";
}

// Bar settings reach both bars, place them, and are carried over by cloning.
TEST_F(UiScrollView, ScrollBarSettingsReachTheBarsAndClones)
{
    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::BOTH);
    view->setContentSize(Size(200, 100));
    view->setInnerContainerSize(Size(600, 400));
    ui::ScrollViewBar* vertical = view->getVerticalScrollBar();
    ui::ScrollViewBar* horizontal = view->getHorizontalScrollBar();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FLOAT_EQ(view->getScrollBarWidth(), 12.0f) << "the picture's width";

    view->setScrollBarWidth(6);
    view->setScrollBarColor(Color3B(200, 10, 10));
    view->setScrollBarAutoHideTime(0.5f);
    view->setScrollBarPositionFromCornerForVertical(Vec2(4, 8));
    view->setScrollBarPositionFromCornerForHorizontal(Vec2(10, 3));
    for (ui::ScrollViewBar* bar : { vertical, horizontal }) {
        EXPECT_FLOAT_EQ(bar->getWidth(), 6.0f);
        EXPECT_EQ(bar->getColor(), Color3B(200, 10, 10));
        EXPECT_FLOAT_EQ(bar->getAutoHideTime(), 0.5f);
    }
    view->jumpToBottomRight();
    EXPECT_FLOAT_EQ(vertical->getPositionX(), 196.0f) << "4 from the right edge";
    EXPECT_FLOAT_EQ(vertical->getPositionY(), 8.0f) << "at the bottom, 8 from the corner";
    EXPECT_FLOAT_EQ(horizontal->getPositionY(), 3.0f);

    view->setScrollBarAutoHideEnabled(false);
    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getScrollBarWidth(), 6.0f);
    EXPECT_EQ(copy->getScrollBarColor(), Color3B(200, 10, 10));
    EXPECT_FALSE(copy->isScrollBarAutoHideEnabled());
    EXPECT_FLOAT_EQ(copy->getScrollBarAutoHideTime(), 0.5f);
    EXPECT_EQ(copy->getScrollBarPositionFromCornerForVertical(), Vec2(4, 8));
    EXPECT_EQ(copy->getScrollBarPositionFromCornerForHorizontal(), Vec2(10, 3));
}

// Focus inside a line-laid view moves through its items; leaving the view sideways goes on
// to the next widget of the enclosing row.
TEST_F(UiScrollView, FocusMovesThroughTheItemsAndLeavesTheView)
{
    Scene* scene = runPlainScene();
    ui::Layout* row = ui::Layout::create();
    row->setLayoutType(ui::Layout::Type::HORIZONTAL);
    row->setContentSize(Size(300, 100));
    scene->addChild(row);
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setLayoutType(ui::Layout::Type::VERTICAL);
    row->addChild(view);
    std::vector<Widget*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(Widget::create());
        items.back()->ignoreContentAdaptWithSize(false);
        items.back()->setContentSize(Size(100, 50));
        view->addChild(items.back());
    }
    Widget* beside = Widget::create();
    row->addChild(beside);
    frame(0);

    items[0]->requestFocus();
    EXPECT_EQ(view->findNextFocusedWidget(Widget::FocusDirection::DOWN, items[0]), items[1]);
    EXPECT_EQ(items[1]->findNextFocusedWidget(Widget::FocusDirection::RIGHT, items[1]), beside);
    EXPECT_TRUE(beside->isFocused());
    beside->setFocused(false);
}

} // namespace
} // namespace kiln::test
