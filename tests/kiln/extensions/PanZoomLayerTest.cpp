// The pan-and-zoom layer in a running scene: inertia after a quick release only, taps and
// double taps, pinch limits about the fingers' midpoint, bounds and the wheel.
#include "kiln/extensions/KLLayerPanZoom.h"

#include "GestureTestSupport.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using extension::KLLayerPanZoom;

class PanZoomLayer : public GestureTest {
protected:
    KLLayerPanZoom* addLayer()
    {
        Scene* scene = runPlainScene();
        KLLayerPanZoom* layer = KLLayerPanZoom::create();
        scene->addChild(layer);
        return layer;
    }
    // One-finger drag in steps of `step` (the first move only reaches the start point).
    void dragSteps(const Vec2& from, const Vec2& step, int steps)
    {
        press(from.x, from.y);
        Vec2 at = from;
        for (int i = 0; i < steps; ++i) {
            at += step;
            drag(at.x, at.y);
        }
    }
};

TEST_F(PanZoomLayer, InertiaOnlyAfterAQuickRelease)
{
    KLLayerPanZoom* layer = addLayer();
    dragSteps(Vec2(100, 100), Vec2(4, 0), 2);
    for (int i = 0; i < 5; ++i)
        drag(118.0f + 10 * i, 100);
    const float released = layer->getPositionX();
    EXPECT_FLOAT_EQ(released, 58);
    frame(0.05f);
    lift(158, 100);
    ASSERT_TRUE(layer->isInertiaActive()) << "released 0.05 s after the last move";
    frame(0.1f);
    EXPECT_FLOAT_EQ(layer->getPositionX(), released + 10 * 0.8f)
        << "the mean of the last five steps, faded by the elapsed fifth of 0.5 s";
    frame(0.1f);
    EXPECT_FLOAT_EQ(layer->getPositionX(), released + 10 * 0.8f + 10 * 0.6f);
    run(0.5f);
    EXPECT_FALSE(layer->isInertiaActive());
    const float stopped = layer->getPositionX();
    run(0.2f);
    EXPECT_FLOAT_EQ(layer->getPositionX(), stopped);

    // A release 0.2 s after the last move does not throw.
    dragSteps(Vec2(100, 100), Vec2(0, 10), 6);
    frame(0.2f);
    const Vec2 before = layer->getPosition();
    lift(100, 160);
    EXPECT_FALSE(layer->isInertiaActive());
    run(0.3f);
    EXPECT_EQ(layer->getPosition(), before);
}

TEST_F(PanZoomLayer, SecondTapWithinTheIntervalIsADoubleTap)
{
    KLLayerPanZoom* layer = addLayer();
    layer->setOnTap([this](Touch*) { log.push_back("tap"); });
    layer->setOnDoubleTap([this](Touch*) { log.push_back("double"); });
    frame(1.0f);
    tap(50, 50);
    frame(0.25f);
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string> { "tap", "double" }));

    log.clear();
    frame(1.0f);
    tap(50, 50);
    frame(0.35f);
    tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string> { "tap", "tap" })) << "0.35 s is past the 0.3 s interval";

    log.clear();
    frame(1.0f);
    dragSteps(Vec2(50, 50), Vec2(3, 0), 2);
    lift(56, 50);
    EXPECT_TRUE(log.empty()) << "a drag is no tap";
}

TEST_F(PanZoomLayer, PinchStopsAtTheMaximumAndKeepsTheMidpointStill)
{
    KLLayerPanZoom* layer = addLayer();
    layer->setPosition(-20, -10);
    const Vec2 mid(160, 120);
    const Vec2 underMid = layer->convertToNodeSpace(mid);
    twoFingers(0, Vec2(140, 120), Vec2(180, 120));
    twoFingers(1, Vec2(130, 120), Vec2(190, 120));
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
    twoFingers(1, Vec2(80, 120), Vec2(240, 120));
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f) << "160 / 60 x 1.5 = 4 stops at the maximum";
    const Vec2 now = layer->convertToNodeSpace(mid);
    EXPECT_NEAR(now.x, underMid.x, 1e-3);
    EXPECT_NEAR(now.y, underMid.y, 1e-3);

    // Moving both fingers also pans.
    const Vec2 position = layer->getPosition();
    twoFingers(1, Vec2(90, 130), Vec2(250, 130));
    EXPECT_EQ(layer->getPosition(), position + Vec2(10, 10));
    twoFingers(2, Vec2(90, 130), Vec2(250, 130));
}

TEST_F(PanZoomLayer, BoundsClampThePosition)
{
    KLLayerPanZoom* layer = addLayer();
    layer->setBoundsFrameIsVisibleArea(false);
    layer->setContentSize(Size(1000, 700));
    layer->setMinScale(1.0f);
    layer->setPanBoundsRect(Rect(0, 0, 2000, 1500));
    const struct {
        Vec2 asked, expected;
    } cases[] = {
        { Vec2(50, 50), Vec2(0, 0) },
        { Vec2(-5000, -5000), Vec2(-1000, -800) },
        { Vec2(-400, -300), Vec2(-400, -300) },
    };
    for (const auto& c : cases) {
        layer->setPosition(c.asked);
        EXPECT_EQ(layer->getPosition(), c.expected) << c.asked.x << ", " << c.asked.y;
    }
    int changes = 0;
    layer->setOnPositionChanged([&changes] { ++changes; });
    layer->moveBy(Vec2(-10, 0));
    EXPECT_EQ(changes, 1);
}

TEST_F(PanZoomLayer, WheelZoomsAboutThePointer)
{
    KLLayerPanZoom* layer = addLayer();
    const Vec2 pointer(200, 100);
    const Vec2 under = layer->convertToNodeSpace(pointer);
    wheel(pointer, 10);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.1f);
    Vec2 now = layer->convertToNodeSpace(pointer);
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);

    // Past the maximum the scale stops and the pointer still keeps its place.
    wheel(pointer, 500);
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f);
    now = layer->convertToNodeSpace(pointer);
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);

    layer->setPanZoomEnabled(false);
    wheel(pointer, -50);
    EXPECT_FLOAT_EQ(layer->getScale(), 2.0f);
}

} // namespace
} // namespace kiln::test
