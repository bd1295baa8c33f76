// The paging scroll view in a running scene: the swipe threshold and taps, the move's
// speed, the wheel's half-second guard, the follow limit at the ends and an empty view;
// and the button-driven scroll view's reports.
#include "kiln/extensions/CVScrollViewWithButtons.h"
#include "kiln/extensions/ScrollWithPagingView.h"

#include "GestureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

using extension::ScrollWithPagingView;

class PagingScrollView : public GestureTest {
protected:
    // Three 300 x 200 pages in a 300 x 200 view whose lower left corner is at (10, 20).
    ScrollWithPagingView* addView(int pages = 3, int direction = ScrollWithPagingView::HORIZONTAL)
    {
        Scene* scene = runPlainScene();
        std::vector<Node*> list;
        for (int i = 0; i < pages; ++i) {
            Node* page = Node::create();
            page->setContentSize(Size(300, 200));
            list.push_back(page);
        }
        ScrollWithPagingView* view = ScrollWithPagingView::create(Size(300, 200), direction, list);
        view->setPosition(10, 20);
        view->setOnPageChanged([this](int page, float duration) { changes.emplace_back(page, duration); });
        view->setOnPageSwiped([this] { log.push_back("swiped"); });
        view->setOnPageTapped([this](int index) { log.push_back("tapped " + std::to_string(index)); });
        scene->addChild(view);
        frame(0);
        return view;
    }
    void swipe(float fromX, float toX, float seconds = 0.05f)
    {
        press(fromX, 100);
        frame(seconds);
        drag(toX, 100);
        lift(toX, 100);
    }

    std::vector<std::pair<int, float>> changes;
};

TEST_F(PagingScrollView, SwipePastAFifthOfAPageTurnsItAndFivePointsIsATap)
{
    ScrollWithPagingView* view = addView();
    swipe(200, 140); // -60
    EXPECT_EQ(view->getCurrentPage(), 1);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(changes.size(), 1u) << "a short swipe moves back to the current page";
    EXPECT_EQ(changes[0].first, 1);

    swipe(200, 139); // -61
    EXPECT_EQ(view->getCurrentPage(), 2);
    EXPECT_EQ(log, std::vector<std::string> { "swiped" });
    run(1.0f);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));

    log.clear();
    swipe(100, 105);
    EXPECT_EQ(view->getCurrentPage(), 2);
    EXPECT_EQ(log, std::vector<std::string> { "tapped 1" }) << "the page under the touch, by index";

    swipe(100, 170); // +70 towards the first page
    EXPECT_EQ(view->getCurrentPage(), 1);
}

TEST_F(PagingScrollView, TheMoveTakesLessTimeTheFasterTheSwipe)
{
    addView(3);
    swipe(300, -100, 0.1f); // 400 points in 0.1 s
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, 2);
    EXPECT_FLOAT_EQ(changes[0].second, 800.0f / 4000.0f);

    swipe(100, 0, 2.0f); // slow: 50 points per second
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[1].second, 1.0f) << "never longer than a second";
}

TEST_F(PagingScrollView, WheelNotchesWithinHalfASecondTurnOnePage)
{
    ScrollWithPagingView* view = addView();
    wheel(Vec2(100, 100), -1);
    wheel(Vec2(100, 100), -1);
    EXPECT_EQ(view->getCurrentPage(), 2);
    run(0.6f);
    wheel(Vec2(100, 100), -1);
    EXPECT_EQ(view->getCurrentPage(), 3);
    run(0.6f);
    wheel(Vec2(100, 100), 1);
    EXPECT_EQ(view->getCurrentPage(), 2);
    run(0.6f);
    wheel(Vec2(400, 100), 1);
    EXPECT_EQ(view->getCurrentPage(), 2) << "outside the view";
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.back().second, 1.0f) << "one second per page";
}

TEST_F(PagingScrollView, DraggingPastTheFirstPageFollowsOnlyUpToAFractionOfAPage)
{
    ScrollWithPagingView* view = addView();
    press(100, 100);
    for (float x : { 110.0f, 170.0f, 230.0f, 234.0f }) {
        drag(x, 100);
        EXPECT_NEAR(view->getContentOffset().x, x - 100, 1e-3) << x;
    }
    drag(236, 100);
    drag(280, 100);
    EXPECT_NEAR(view->getContentOffset().x, 134, 1e-3) << "0.45 of 300 points is as far as it follows";
    drag(20, 100);
    EXPECT_NEAR(view->getContentOffset().x, -80, 1e-3) << "towards the next page it follows";
    lift(20, 100);
}

TEST_F(PagingScrollView, EmptyViewTakesFlingsAndWheel)
{
    ScrollWithPagingView* view = addView(0);
    swipe(200, 20, 0.0f);
    wheel(Vec2(100, 100), -1);
    run(1.5f);
    EXPECT_EQ(view->getCurrentPage(), 1);
    EXPECT_EQ(view->getPageCount(), 0);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

class Recorder : public extension::CVScrollViewWithButtonsDelegate {
public:
    void onScrollTouchBegan(const Vec2& p) override { add("began", p); }
    void onScrollTouchMoved(const Vec2& p) override { add("moved", p); }
    void onScrollTap(const Vec2& p) override { add("tap", p); }
    void add(const char* what, const Vec2& p)
    {
        log.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + ","
            + std::to_string(std::lround(p.y)));
    }
    std::vector<std::string> log;
};

using ButtonScrollView = GestureTest;

TEST_F(ButtonScrollView, ReportsBeganFirstMoveAndTapsInContainerSpace)
{
    Scene* scene = runPlainScene();
    Recorder recorder;
    auto* view = extension::CVScrollViewWithButtons::create(&recorder, Size(200, 100));
    view->setDotsPerInch(160);
    view->setContentSize(Size(600, 100));
    view->setDirection(extension::ScrollView::Direction::HORIZONTAL);
    view->setPosition(20, 10);
    view->setContentOffset(Vec2(-100, 0));
    scene->addChild(view);

    tap(50, 50);
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "began 130,40", "tap 130,40" }));

    recorder.log.clear();
    press(150, 50);
    drag(140, 50);
    drag(100, 50);
    lift(100, 50);
    EXPECT_EQ(recorder.log, (std::vector<std::string> { "began 230,40", "moved 220,40" }))
        << "only the first move, and no tap after moving";

    // A cancelled gesture does not swallow the next tap.
    recorder.log.clear();
    press(60, 50);
    drag(90, 50);
    touchCancel(90, height - 50);
    run(1.0f);
    const Vec2 offset = view->getContentOffset();
    tap(60, 50);
    ASSERT_EQ(recorder.log.size(), 4u);
    EXPECT_EQ(recorder.log.back().substr(0, 3), "tap");
    EXPECT_EQ(view->getContentOffset(), offset);
}

} // namespace
} // namespace kiln::test
