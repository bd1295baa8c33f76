// Extension scroll view: the drag threshold, damping beyond the limits, the wheel,
// alignment of short content, insets and a fling without bouncing.
#include "kiln/extensions/ScrollView.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventMouse.h"
#include "kiln/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using extension::ScrollView;

class ScrollViewTest : public UiTest {
protected:
    // A 100x100 view with its lower left corner at (50, 50), content of the given size.
    ScrollView* addView(Node* parent, const Size& content, ScrollView::Direction direction)
    {
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setDotsPerInch(160); // 7/160 inch is 7 points
        view->setDirection(direction);
        view->setContentSize(content);
        view->setPosition(50, 50);
        parent->addChild(view);
        return view;
    }
    void wheel(float x, float y, float notches)
    {
        EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
        event.setScrollData(0, notches);
        event.setCursorPosition(x, height - y);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
};

TEST_F(ScrollViewTest, DragStartsAfterTheThresholdWithoutAJump)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 300), ScrollView::Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -100));
    press(100, 100);
    drag(100, 106);
    EXPECT_FALSE(view->isTouchMoved()) << "6 points is below 7/160 inch at 160 dpi";
    drag(100, 108);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100)) << "the step that crosses the threshold is dropped";
    drag(103, 118);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -90)) << "only the vertical part moves a vertical view";
    lift(103, 118);
}

TEST_F(ScrollViewTest, BeyondTheLimitsTheContentFollowsAtReducedSpeed)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 300), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
    view->setContentOffset(Vec2(0, 10)); // already in the bounce band
    press(100, 100);
    drag(100, 110);
    drag(100, 130);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 10 + 20 * 0.35f);
    lift(100, 130);
}

TEST_F(ScrollViewTest, WheelNotchMovesFifteenPointsInsideTheViewOnly)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 300), ScrollView::Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -100));
    wheel(100, 100, 1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -115);
    wheel(10, 10, 1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -115) << "outside the view rectangle";
    wheel(100, 100, 50);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -200) << "the wheel stops at the limit";
}

TEST_F(ScrollViewTest, ShortContentRestsByAlignmentAndIsNotDragged)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 40), ScrollView::Direction::VERTICAL);
    const float expected[3] = { 60, 30, 0 }; // top, middle, bottom
    for (int alignment = 0; alignment < 3; ++alignment) {
        view->setVerticalAlignment(alignment);
        view->relocateContainer(false);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, expected[alignment]) << "alignment " << alignment;
    }
    view->setVerticalAlignment(0);
    view->relocateContainer(false);
    press(100, 100);
    drag(100, 140);
    lift(100, 140);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 60);
}

TEST_F(ScrollViewTest, InsetsKeepTheContentOffTheEdges)
{
    ScrollView* view = addView(runPlainScene(), Size(300, 100), ScrollView::Direction::HORIZONTAL);
    view->setInsets(10, 20, 0, 0);
    EXPECT_FLOAT_EQ(view->maxContainerOffset().x, 10);
    EXPECT_FLOAT_EQ(view->minContainerOffset().x + 300, 80)
        << "the right edge stops 20 points from the view's";

    view->setVisibleRect(Rect(5, 10, 50, 70));
    EXPECT_EQ(view->getInsetViewSize(), Size(50, 70));
}

TEST_F(ScrollViewTest, FlingWithoutBouncingStopsExactlyAtTheEdge)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 300), ScrollView::Direction::VERTICAL);
    view->setBounceable(false);
    view->setDecelerationBounceable(false);
    view->setContentOffset(Vec2(0, -150));
    press(100, 60);
    drag(100, 70);
    drag(100, 100);
    lift(100, 100);
    run(2.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, TapOnContentInTheBounceBandReturnsIt)
{
    ScrollView* view = addView(runPlainScene(), Size(100, 300), ScrollView::Direction::VERTICAL);
    view->setContentOffset(Vec2(0, 15));
    tap(100, 100);
    run(0.5f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, DelegateHearsScrollsAndZoomKeepsTheCentre)
{
    ScrollView* view = addView(runPlainScene(), Size(300, 300), ScrollView::Direction::BOTH);
    extension::ScrollViewDelegate delegate;
    int scrolls = 0;
    delegate.didScrollCallback = [&](ScrollView* sender) {
        EXPECT_EQ(sender, view);
        ++scrolls;
    };
    view->setDelegate(&delegate);
    view->setContentOffset(Vec2(-50, -50));
    EXPECT_EQ(scrolls, 1);

    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    const Vec2 centre = view->convertToWorldSpace(Vec2(50, 50));
    const Vec2 before = view->getContainer()->convertToNodeSpace(centre);
    view->setZoomScale(4.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f) << "clamped to the largest scale";
    const Vec2 after = view->getContainer()->convertToNodeSpace(centre);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheView)
{
    Scene* scene = runPlainScene();
    ScrollView* view = addView(scene, Size(300, 300), ScrollView::Direction::BOTH);
    view->getContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 300));
    frame(0.016f);
    unsigned char inside[4] = {};
    unsigned char outside[4] = {};
    glReadPixels(100, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(200, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(outside[0], 0) << "content beyond the view rectangle is not drawn";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the scissor is switched off after the view";

    view->setClippingToBounds(false);
    frame(0.016f);
    glReadPixels(200, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ(outside[0], 255);
}

} // namespace
} // namespace kiln::test
