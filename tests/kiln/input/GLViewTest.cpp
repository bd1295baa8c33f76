// The view without a window: resolution policies, visible area and the touch table.
#include "InputTestSupport.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/platform/GLView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace kiln;
using kiln::test::InputFixture;

// A view with no window behind it.
class HeadlessView : public GLView {
public:
    void end() override { }
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override { }
};

struct PolicyCase {
    const char* name;
    ResolutionPolicy policy;
    Size safeArea;
    float scaleX;
    float scaleY;
    Size design;
    Rect viewport;
};

using GLViewPolicies = InputFixture;

TEST_F(GLViewPolicies, MapDesignOntoA1920x1080Frame)
{
    const PolicyCase cases[] = {
        { "fixed height", ResolutionPolicy::FIXED_HEIGHT, Size::ZERO, 1.40625f, 1.40625f, Size(1366, 768),
            Rect(-0.46875f, 0, 1920.9375f, 1080) },
        { "fixed width", ResolutionPolicy::FIXED_WIDTH, Size::ZERO, 1.875f, 1.875f, Size(1024, 576),
            Rect(0, 0, 1920, 1080) },
        { "safe area", ResolutionPolicy::FIT_SAFE_AREA, Size(1600, 900), 1.171875f, 1.171875f,
            Size(1638.4f, 921.6f), Rect(0, 0, 1920, 1080) },
        { "safe area unset", ResolutionPolicy::FIT_SAFE_AREA, Size::ZERO, 1.40625f, 1.40625f,
            Size(1365.3334f, 768), Rect(0, 0, 1920, 1080) },
        { "show all", ResolutionPolicy::SHOW_ALL, Size::ZERO, 1.40625f, 1.40625f, Size(1024, 768),
            Rect(240, 0, 1440, 1080) },
        { "no border", ResolutionPolicy::NO_BORDER, Size::ZERO, 1.875f, 1.875f, Size(1024, 768),
            Rect(0, -180, 1920, 1440) },
        { "exact fit", ResolutionPolicy::EXACT_FIT, Size::ZERO, 1.875f, 1.40625f, Size(1024, 768),
            Rect(0, 0, 1920, 1080) },
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Director::getInstance()->setSafeAreaRect(Rect(Vec2::ZERO, c.safeArea));
        HeadlessView view;
        view.setFrameSize(1920, 1080);
        view.setDesignResolutionSize(1024, 768, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.design.width, 1e-3);
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.design.height, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(view.getViewPortRect().size.height, c.viewport.size.height, 1e-3);
        EXPECT_TRUE(Director::getInstance()->getWinSize().equals(view.getDesignResolutionSize()));
    }
    Director::getInstance()->setSafeAreaRect(Rect::ZERO);
}

TEST_F(GLViewPolicies, NoBorderCropsTheVisibleAreaAndZeroSizesAreIgnored)
{
    HeadlessView view;
    view.setFrameSize(1920, 1080);
    view.setDesignResolutionSize(1024, 768, ResolutionPolicy::NO_BORDER);
    EXPECT_NEAR(view.getVisibleSize().width, 1024, 1e-3);
    EXPECT_NEAR(view.getVisibleSize().height, 576, 1e-3);
    EXPECT_NEAR(view.getVisibleOrigin().y, 96, 1e-3);

    view.setDesignResolutionSize(0, 500, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.875f);
}

// --- touch table ------------------------------------------------------------------

class TouchRecorder {
public:
    explicit TouchRecorder(EventDispatcher* dispatcher)
    {
        _listener = EventListenerTouchAllAtOnce::create();
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* t : touches)
                    log.push_back(std::string(phase) + " " + std::to_string(t->getID()));
            };
        };
        _listener->onTouchesBegan = record("began");
        _listener->onTouchesMoved = record("moved");
        _listener->onTouchesEnded = record("ended");
        _listener->onTouchesCancelled = record("cancelled");
        dispatcher->addEventListenerWithFixedPriority(_listener, 1);
    }
    std::vector<std::string> log;

private:
    EventListenerTouchAllAtOnce* _listener;
};

using GLViewTouches = InputFixture;

TEST_F(GLViewTouches, SixteenthContactIsDroppedAndUnknownIdsAreIgnored)
{
    TouchRecorder recorder(dispatcher());
    HeadlessView view;
    view.setFrameSize(100, 100);

    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (int i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
        xs.push_back(static_cast<float>(i));
        ys.push_back(2.0f * i);
    }
    view.handleTouchesBegin(16, ids.data(), xs.data(), ys.data());
    EXPECT_EQ(recorder.log.size(), 15u);
    EXPECT_EQ(recorder.log.back(), "began 14");
    EXPECT_EQ(GLView::getAllTouches().size(), 15u);

    // Beginning a known id again does nothing; moving an unknown one is skipped.
    recorder.log.clear();
    intptr_t known = 1003;
    intptr_t unknown = 5;
    float x = 50;
    float y = 60;
    view.handleTouchesBegin(1, &known, &x, &y);
    view.handleTouchesMove(1, &unknown, &x, &y);
    EXPECT_TRUE(recorder.log.empty());
    view.handleTouchesMove(1, &known, &x, &y);
    EXPECT_EQ(recorder.log, std::vector<std::string> { "moved 3" });
    EXPECT_EQ(GLView::getAllTouches()[3]->getLocationInView(), Vec2(50, 60));
    EXPECT_EQ(GLView::getAllTouches()[3]->getPreviousLocationInView(), Vec2(3, 6));

    // Ending frees the slot: the next new contact takes the lowest free one.
    view.handleTouchesEnd(1, &known, &x, &y);
    intptr_t fresh = 77;
    view.handleTouchesBegin(1, &fresh, &x, &y);
    EXPECT_EQ(recorder.log.back(), "began 3");

    ids.push_back(fresh);
    xs.push_back(0);
    ys.push_back(0);
    view.handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    EXPECT_TRUE(GLView::getAllTouches().empty());
}

TEST_F(GLViewTouches, PositionsAreConvertedIntoDesignUnits)
{
    TouchRecorder recorder(dispatcher());
    HeadlessView view;
    view.setFrameSize(2048, 1536);
    view.setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    auto* listener = EventListenerTouchOneByOne::create();
    Vec2 seen;
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen = t->getLocationInView();
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);
    intptr_t id = 0;
    float x = 200;
    float y = 100;
    view.handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(seen, Vec2(100, 50));
    view.handleTouchesEnd(1, &id, &x, &y);
}

} // namespace
