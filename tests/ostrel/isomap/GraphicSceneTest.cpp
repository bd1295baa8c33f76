// The map scene's input on a running director: taps, pans and node drags routed to map
// nodes, gliding, wheel and pinch zoom with their listeners, the scroll bounds,
// pixel-exact hits through the touch-mask cache and tearing the scene down with its map.
#include "MapSceneFixture.h"

#include "ostrel/isomap/TouchMaskCache.h"
#include "support/TempDir.h"
#include "support/TouchMaskWriter.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class GraphicScene : public MapSceneFixture {
protected:
    kiln::Vec2 mapPointUnder(const kiln::Vec2& windowPoint) const
    {
        return mapNode->convertToNodeSpace(kiln::Director::getInstance()->convertToGL(windowPoint));
    }
};

TEST_F(GraphicScene, TapVersusPanRouting)
{
    addNode(1, 3, 3);
    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "began 1 3,3", "priority 1 3,3", "tap 1 3,3" }));

    // Any move, however small, makes the gesture a pan.
    log.clear();
    const kiln::Vec2 p = tileCentre(3, 3);
    touchBegin(p.x, p.y);
    touchMove(p.x + 1, p.y);
    touchEnd(p.x + 1, p.y);
    EXPECT_EQ(log, (std::vector<std::string> { "began 1 3,3", "dragBegan 1 3,3", "afterPan 1 3,3" }))
        << "the node was offered the drag, declined it, and the map panned";

    log.clear();
    tapTile(6, 7);
    EXPECT_EQ(log, std::vector<std::string> { "empty 6,7" });

    // A handled priority tap is no tap; a node that answers its touch-began is passed over.
    log.clear();
    mapDelegate.handled = { "priority" };
    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "began 1 3,3", "priority 1 3,3" }));
    log.clear();
    mapDelegate.handled = { "began" };
    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "began 1 3,3", "empty 3,3" }));

    // A disabled node takes the touch but handles nothing.
    log.clear();
    mapDelegate.handled.clear();
    map->getNode(1)->setEnabled(false);
    tapTile(3, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(GraphicScene, OnlyAQuickReleaseGlides)
{
    touchBegin(100, 100);
    for (int i = 1; i <= 6; ++i)
        touchMove(100.0f + 10 * i, 100);
    const kiln::Vec2 released = mapNode->getPosition();
    EXPECT_EQ(released, kiln::Vec2(160 + 60, 220));
    frame(0.05f);
    touchEnd(160, 100);
    EXPECT_TRUE(scene->isGliding());
    frame(0.1f);
    EXPECT_NEAR(mapNode->getPositionX(), released.x + 10 * (1 - 0.2f), 1e-3)
        << "the mean step, faded over half a second";
    run(0.6f);
    EXPECT_FALSE(scene->isGliding());

    const kiln::Vec2 before = mapNode->getPosition();
    touchBegin(100, 100);
    touchMove(110, 100);
    frame(0.1f);
    touchEnd(110, 100);
    EXPECT_FALSE(scene->isGliding()) << "0.1 s after the last move";
    run(0.3f);
    EXPECT_EQ(mapNode->getPosition(), before + kiln::Vec2(10, 0));
}

TEST_F(GraphicScene, WheelZoomKeepsTheAnchorAndStopsAtTheMaximum)
{
    std::vector<float> heard;
    scene->addZoomListener(this, [&heard](float scale) { heard.push_back(scale); });
    const kiln::Vec2 pointer(200, 80);
    const kiln::Vec2 under = mapPointUnder(pointer);
    wheel(pointer, 10);
    EXPECT_FLOAT_EQ(mapNode->getScale(), 1.4f) << "0.04 per unit";
    kiln::Vec2 now = mapPointUnder(pointer);
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);

    wheel(pointer, 100);
    EXPECT_FLOAT_EQ(mapNode->getScale(), 2.0f);
    const kiln::Vec2 atMaximum = mapNode->getPosition();
    wheel(pointer, 5);
    EXPECT_FLOAT_EQ(mapNode->getScale(), 2.0f);
    EXPECT_EQ(mapNode->getPosition(), atMaximum) << "at the maximum the anchor does not move";
    EXPECT_EQ(heard, (std::vector<float> { 1.4f, 2.0f, 2.0f }));
    EXPECT_EQ(mapDelegate.zooms, heard) << "the map delegate hears every change too";

    scene->removeZoomListener(this);
    scene->setFreeCamera(true);
    wheel(pointer, -100);
    EXPECT_FLOAT_EQ(mapNode->getScale(), 1.0f) << "0.01 per unit with a free camera";
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(GraphicScene, PinchZoomsAboutTheFingersMidpoint)
{
    const kiln::Vec2 mid(160, 100);
    const kiln::Vec2 under = mapPointUnder(mid);
    twoFingers(0, kiln::Vec2(140, 100), kiln::Vec2(180, 100));
    twoFingers(1, kiln::Vec2(130, 100), kiln::Vec2(190, 100));
    EXPECT_FLOAT_EQ(mapNode->getScale(), 1.5f);
    const kiln::Vec2 now = mapPointUnder(mid);
    EXPECT_NEAR(now.x, under.x, 1e-3);
    EXPECT_NEAR(now.y, under.y, 1e-3);
    EXPECT_EQ(mapDelegate.zooms, std::vector<float> { 1.5f });
    twoFingers(2, kiln::Vec2(130, 100), kiln::Vec2(190, 100));
    EXPECT_EQ(scene->getActiveTouchCount(), 0u);
    EXPECT_FALSE(scene->isGliding());
}

TEST_F(GraphicScene, BoundsNarrowerThanTheScreenStayCentred)
{
    scene->setMapNode(27, 13.5f, 0.5f, 2.0f, -100, -50, 100, 50, mapNode);
    const auto expectCentred = [this] {
        EXPECT_NEAR(mapNode->getPositionX(), 160, 1e-3);
        EXPECT_NEAR(mapNode->getPositionY(), 120, 1e-3);
    };
    scene->moveBy(kiln::Vec2(0, 0));
    expectCentred();
    touchBegin(100, 100);
    touchMove(180, 40);
    touchEnd(180, 40);
    run(1.0f);
    expectCentred();

    // Wider than the screen: the bounds' edges never come inside it.
    scene->setMapNode(27, 13.5f, 0.5f, 2.0f, -300, -200, 300, 200, mapNode);
    scene->moveBy(kiln::Vec2(1000, -1000));
    EXPECT_NEAR(mapNode->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(mapNode->getPositionY(), 240 - 200, 1e-3);
}

TEST_F(GraphicScene, ANodeThatAcceptsADragMovesInsteadOfTheMap)
{
    addNode(1, 3, 3);
    mapDelegate.handled = { "dragBegan" };
    const kiln::Vec2 p = tileCentre(3, 3);
    const kiln::Vec2 q = tileCentre(5, 3);
    touchBegin(p.x, p.y);
    touchMove(q.x, q.y);
    EXPECT_TRUE(scene->isDragging());
    touchEnd(q.x, q.y);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "began 1 3,3", "dragBegan 1 3,3", "dragMoved 1 5,3", "afterPan 1 5,3", "dragEnded 1 5,3" }));
    EXPECT_EQ(mapNode->getPosition(), kiln::Vec2(160, 220)) << "the map did not pan";
    EXPECT_FALSE(scene->isDragging());
}

TEST_F(GraphicScene, PixelExactHitsFollowTheMasksAndFallBackToEdgeNodes)
{
    brimvale::test::TempDir folder;
    brimvale::test::writeFile(folder.path() / "left.mask", brimvale::test::packedMask({ "#." }));
    brimvale::test::writeFile(folder.path() / "solid.mask", brimvale::test::packedMask({ "#" }));
    auto masks = std::make_unique<TouchMaskCache>(nullptr, "");
    ASSERT_NE(masks->loadMask(folder.file("left.mask"), 1, 0, 0, 27), nullptr);
    ASSERT_NE(masks->loadMask(folder.file("solid.mask"), 2, 0, 0, 100), nullptr);
    scene->setHitMasks(std::move(masks));

    IsoNode* front = addNode(1, 3, 3, 1, 1, 1);
    IsoNode* back = addNode(2, 4, 4, 1, 1, 2);
    back->getView()->setContentSize(kiln::Size(54, 80)); // reaches up behind the front view
    front->setZOrder(10);
    back->setZOrder(1);
    const auto tapView = [this](IsoNode* node, const kiln::Vec2& local) {
        const kiln::Vec2 p
            = kiln::Director::getInstance()->convertToUI(node->getView()->convertToWorldSpace(local));
        touchBegin(p.x, p.y);
        touchEnd(p.x, p.y);
    };
    tapView(front, kiln::Vec2(10, 13));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, 6), "tap 1 ") << "the solid left half of the top view";
    log.clear();
    tapView(front, kiln::Vec2(40, 13));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, 6), "tap 2 ") << "through the empty right half to the view behind";

    // Crossing the edge: on no tile, found only as a fallback node.
    IsoNode* edge = addNode(3, 10, 5, 2, 1, 2);
    log.clear();
    tapView(edge, kiln::Vec2(27, 5));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 6), "empty ");
    map->addTouchFallbackNode(edge);
    log.clear();
    tapView(edge, kiln::Vec2(27, 5));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].substr(0, 6), "tap 3 ");

    scene->setHitMasks(nullptr);
    log.clear();
    tapView(front, kiln::Vec2(40, 13));
    EXPECT_EQ(log.back().substr(0, 6), "tap 1 ") << "without masks the tile decides";
}

class DoubleTapMap : public Map {
public:
    DoubleTapMap(ostrel::GraphicScene* scene, MapInteractionDelegate* delegate)
        : Map(10, 10, scene, delegate, std::nullopt, 0, 0)
    {
    }
    void onDoubleTap() override { ++doubleTaps; }
    int doubleTaps = 0;
};

TEST_F(GraphicScene, TwoReleasesWithinTheIntervalMakeADoubleTap)
{
    auto* counting = new DoubleTapMap(scene, &mapDelegate);
    map.reset(counting);
    tapTile(5, 5);
    frame(0.1f);
    tapTile(5, 5);
    EXPECT_EQ(counting->doubleTaps, 0) << "off until an interval is set";

    scene->setDoubleTapInterval(0.3);
    frame(1.0f);
    tapTile(5, 5);
    frame(0.2f);
    tapTile(5, 5);
    EXPECT_EQ(counting->doubleTaps, 1);
    frame(1.0f);
    tapTile(5, 5);
    frame(0.4f);
    tapTile(5, 5);
    EXPECT_EQ(counting->doubleTaps, 1) << "0.4 s apart";
}

class CountingDelegate : public MapInteractionDelegate {
public:
    void update(Map*, float dt) override { seconds += dt; }
    float seconds = 0;
};

TEST_F(GraphicScene, BothUpdateModesDriveTheMapOnlyWhileTheSceneRuns)
{
    CountingDelegate selfScheduled;
    ostrel::GraphicScene* other = ostrel::GraphicScene::create(0);
    ASSERT_TRUE(other->init(nullptr));
    auto otherMap = Map::create(4, 4, other, &selfScheduled);
    CountingDelegate callbackDriven;
    map = Map::create(10, 10, scene, &callbackDriven);

    run(0.5f);
    EXPECT_NEAR(callbackDriven.seconds, 0.5f, 1e-3) << "update mode 1: the callback object";
    EXPECT_EQ(selfScheduled.seconds, 0.0f) << "not running yet";

    kiln::Director::getInstance()->replaceScene(other);
    frame(0);
    run(0.5f);
    EXPECT_NEAR(selfScheduled.seconds, 0.5f, 1e-3) << "update mode 0: the scene's own update";
    EXPECT_NEAR(callbackDriven.seconds, 0.5f, 1e-3) << "left the stage";
    otherMap.reset();
}

TEST_F(GraphicScene, DestroyingTheMapTearsTheSceneDown)
{
    addNode(1, 3, 3);
    const kiln::Vec2 p = tileCentre(3, 3);
    touchBegin(p.x, p.y);
    EXPECT_EQ(scene->getActiveTouchCount(), 1u);
    scene->setHitMasks(std::make_unique<TouchMaskCache>(nullptr, ""));
    log.clear();
    map.reset();
    EXPECT_EQ(scene->getMap(), nullptr);
    EXPECT_EQ(scene->getNodeLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getHitMasks(), nullptr);
    EXPECT_EQ(scene->getActiveTouchCount(), 0u);
    touchEnd(p.x, p.y);
    tapTile(3, 3);
    run(0.1f);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace ostrel::test
