// The isometric map model on a running scene: projection, footprints on tiles, the edge
// rule, availability, the free-area and nearest-node searches, clamping, moving and
// removing nodes, and refused constructions.
#include "MapSceneFixture.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using IsoMap = MapSceneFixture;

TEST_F(IsoMap, GridToWorldAndMapToGridAgree)
{
    EXPECT_EQ(scene->getIsoScaleX(), 27.0f);
    EXPECT_EQ(scene->gridToMap(kiln::Vec2(1, 0)), kiln::Vec2(27, -13.5f));
    EXPECT_EQ(scene->gridToMap(kiln::Vec2(2, 3)), kiln::Vec2(-27, -67.5f));
    mapNode->setScale(1.5f);
    mapNode->setPosition(100, 200);
    for (const kiln::Vec2& grid :
        { kiln::Vec2(2.5f, 3.5f), kiln::Vec2(-1.2f, 7.9f), kiln::Vec2(0.1f, 0.1f) }) {
        const kiln::Vec2 screen = scene->gridToWorld(grid);
        const kiln::Vec2 back = scene->mapToGrid(
            mapNode->convertToNodeSpace(kiln::Director::getInstance()->convertToGL(screen)));
        EXPECT_EQ(back, kiln::Vec2(std::ceil(grid.x), std::ceil(grid.y))) << grid.x << ", " << grid.y;
    }
    // The middle of the window (160, 120) is map point (40, -53.33) at this camera.
    EXPECT_EQ(scene->getCenterTile(), scene->mapToGrid(mapNode->convertToNodeSpace(kiln::Vec2(160, 120))));
}

TEST_F(IsoMap, FootprintsStandOnTilesAndEdgeNodesOnNone)
{
    IsoNode* house = addNode(1, 4, 5, 2, 3);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            const bool covered = x >= 3 && x <= 4 && y >= 3 && y <= 5;
            EXPECT_EQ(map->getNodesAt(x, y).size(), covered ? 1u : 0u) << x << ", " << y;
        }
    EXPECT_EQ(house->getView()->getParent(), scene->getNodeLayer());
    EXPECT_EQ(house->getView()->getPosition(), scene->gridToMap(kiln::Vec2(4, 5)));
    EXPECT_EQ(house->getViewZOrder(), 4 + 5 - 2);

    // Front insertion puts a node before the ones already on the tile.
    addNode(2, 4, 5, 1, 1, 1, true);
    addNode(3, 4, 5, 1, 1, 1, false);
    ASSERT_EQ(map->getNodesAt(4, 5).size(), 3u);
    EXPECT_EQ(map->getNodesAt(4, 5)[0]->getIdentifier(), 2u);
    EXPECT_EQ(map->getNodesAt(4, 5)[2]->getIdentifier(), 3u);

    // Crossing the edge: registered and drawn, on no tile.
    IsoNode* edge = addNode(4, 10, 2, 2, 1);
    EXPECT_EQ(map->getNode(4), edge);
    EXPECT_EQ(edge->getView()->getParent(), scene->getNodeLayer());
    EXPECT_TRUE(map->getNodesAt(9, 2).empty());
    IsoNode* corner = addNode(5, 1, 1, 2, 1);
    EXPECT_TRUE(map->getNodesAt(0, 1).empty()) << "x - width must not fall below minX";
    EXPECT_EQ(map->getNode(5), corner);
}

TEST_F(IsoMap, TileAvailabilityFollowsTheBoundsAndTheTable)
{
    for (const auto& [x, y, available] : std::vector<std::tuple<int, int, bool>> { { 0, 0, true },
             { 9, 9, true }, { -1, 0, false }, { 10, 5, false }, { 5, -1, false }, { 5, 10, false } })
        EXPECT_EQ(map->isTileAvailable(x, y), available) << x << ", " << y;

    // Column-major from (minX, minY): byte (x - minX) * height + (y - minY).
    std::vector<uint8_t> table(4 * 3, 1);
    table[(7 - 5) * 3 + (11 - 10)] = 0;
    auto offset = Map::create(4, 3, scene, nullptr, &table, 5, 10);
    ASSERT_TRUE(offset);
    EXPECT_FALSE(offset->isTileAvailable(7, 11));
    EXPECT_TRUE(offset->isTileAvailable(8, 11));
    EXPECT_TRUE(offset->isTileAvailable(5, 10));
    EXPECT_FALSE(offset->isTileAvailable(9, 10)) << "maxX = minX + width is outside";
    auto* node = new IsoNode(7, 12, 1, 2, 1, 9);
    offset->addNode(std::unique_ptr<IsoNode>(node), false);
    EXPECT_TRUE(offset->hasUnavailableTile(node));
    node->setGridPosition(8, 12);
    EXPECT_FALSE(offset->hasUnavailableTile(node));
    offset.reset();
    map = Map::create(10, 10, scene, &mapDelegate); // the scene's map again
}

TEST_F(IsoMap, FreeAreaSearchKeepsItsRules)
{
    kiln::Vec2 out;
    ASSERT_TRUE(map->findFreeArea(3, 1, kiln::Vec2(9.5f, 0), out));
    EXPECT_EQ(out.x, 7) << "x + 3 must not pass 10: the last two columns are never used";
    ASSERT_TRUE(map->findFreeArea(3, 1, kiln::Vec2(0, 0), out));
    EXPECT_EQ(out.x, 2) << "the footprint must be available down to x - 2";

    // (3, 3), (4, 2) and (5, 3) lie at the same distance from (4, 3): the smaller x wins.
    addNode(1, 4, 9, 1, 7); // a wall on column 4, rows 3 to 9
    ASSERT_TRUE(map->findFreeArea(1, 1, kiln::Vec2(4, 3), out));
    EXPECT_EQ(out, kiln::Vec2(3, 3));
    ASSERT_TRUE(map->findFreeArea(1, 1, kiln::Vec2(4, 3.5f), out));
    EXPECT_EQ(out, kiln::Vec2(3, 3)) << "(3, 3) and (3, 4) tie: the smaller y";
    ASSERT_TRUE(map->findFreeArea(2, 1, kiln::Vec2(5, 3), out));
    EXPECT_EQ(out, kiln::Vec2(3, 3))
        << "distances are taken from (x + 2 / 2, y): (4, 3) for (3, 3), (7, 3) for (6, 3)";

    EXPECT_FALSE(map->findFreeArea(11, 1, kiln::Vec2(0, 0), out));
    EXPECT_FALSE(map->findFreeArea(-1, 1, kiln::Vec2(0, 0), out));
}

TEST_F(IsoMap, FreeAreaWithMarginFallsBackToSmallerMargins)
{
    // Only the rows below `rows` are available.
    const auto mapWithRows = [](int rows) {
        std::vector<uint8_t> table(100, 0);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < rows; ++y)
                table[static_cast<size_t>(x * 10 + y)] = 1;
        return Map::create(10, 10, nullptr, nullptr, &table);
    };
    kiln::Vec2 out;
    auto open = mapWithRows(5);
    ASSERT_TRUE(open->findFreeAreaWithMargin(1, 1, kiln::Vec2(5, 2), out, 2));
    EXPECT_EQ(out, kiln::Vec2(4 - 2, 4 - 2)) << "5 x 5 area at (4, 4), node in its middle";

    // A node on tile (4, 2) leaves no 5 x 5 area: margin 1 finds (3, 2).
    open->addNode(std::make_unique<IsoNode>(4, 2, 1, 1, 1, 1), false);
    ASSERT_TRUE(open->findFreeAreaWithMargin(1, 1, kiln::Vec2(5, 2), out, 2));
    EXPECT_EQ(out, kiln::Vec2(3 - 1, 2 - 1)) << "the enlarged area's corner minus (1, 1)";

    auto band = mapWithRows(2);
    ASSERT_TRUE(band->findFreeAreaWithMargin(1, 1, kiln::Vec2(5, 0), out, 2));
    EXPECT_EQ(out, kiln::Vec2(5, 0)) << "margin 0: no band is three rows high";
    EXPECT_FALSE(mapWithRows(0)->findFreeAreaWithMargin(1, 1, kiln::Vec2(5, 0), out, 2));
    EXPECT_FALSE(band->findFreeAreaWithMargin(1, 1, kiln::Vec2(5, 0), out, -1));
}

TEST_F(IsoMap, ClampMovesOnlyThePositionAndNearestKeyFindsTheClosest)
{
    IsoNode* node = addNode(1, 0.5f, 3, 2, 2);
    const std::vector<IsoNode*> tiles = map->getNodesAt(0, 3);
    map->clampNodeToBounds(node);
    EXPECT_EQ(node->getX(), 2);
    EXPECT_EQ(node->getY(), 3);
    EXPECT_EQ(node->getView()->getPosition(), scene->gridToMap(kiln::Vec2(2, 3)));
    EXPECT_EQ(map->getNodesAt(0, 3), tiles) << "the tile lists keep the node where it was";
    IsoNode* far = addNode(2, 12, 15, 1, 1);
    map->clampNodeToBounds(far);
    EXPECT_EQ(kiln::Vec2(far->getX(), far->getY()), kiln::Vec2(9, 9));

    addNode(10, 2, 2, 1, 1, 7);
    addNode(11, 8, 8, 1, 1, 7);
    addNode(12, 5, 5, 1, 1, 8);
    ASSERT_NE(map->findNearestNodeWithKey(7, kiln::Vec2(6, 6)), nullptr);
    EXPECT_EQ(map->findNearestNodeWithKey(7, kiln::Vec2(6, 6))->getIdentifier(), 11u);
    EXPECT_EQ(map->findNearestNodeWithKey(7, kiln::Vec2(0, 0))->getIdentifier(), 10u);
    EXPECT_EQ(map->findNearestNodeWithKey(9, kiln::Vec2(0, 0)), nullptr);
}

TEST_F(IsoMap, MovingAndRemovingNodes)
{
    IsoNode* a = addNode(1, 3, 3, 2, 2);
    IsoNode* b = addNode(2, 6, 6, 1, 1);
    b->setGridPosition(3, 3);
    EXPECT_FALSE(map->moveNode(b, 6, 6)) << "now shares tile (3, 3)";
    EXPECT_TRUE(map->getNodesAt(6, 6).empty());
    b->setGridPosition(7, 7);
    EXPECT_TRUE(map->moveNode(b, 3, 3));
    EXPECT_EQ(map->getNodesAt(3, 3), std::vector<IsoNode*> { a });
    EXPECT_EQ(map->getNodesAt(7, 7), std::vector<IsoNode*> { b });

    // Off the map, as when adding: on no tile.
    b->setGridPosition(12, 7);
    EXPECT_FALSE(map->moveNode(b, 7, 7));
    EXPECT_TRUE(map->getNodesAt(7, 7).empty());
    b->setGridPosition(5, 5);
    EXPECT_TRUE(map->moveNode(b, 12, 7));
    EXPECT_EQ(map->getNodesAt(5, 5), std::vector<IsoNode*> { b });

    map->addTouchFallbackNode(a);
    auto* delegate = new RecordingDelegate(log);
    a->setDelegate(delegate);
    std::unique_ptr<IsoNode> removed = map->removeNode(a, false);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(map->getNode(1), nullptr);
    EXPECT_TRUE(map->getNodesAt(3, 3).empty());
    EXPECT_TRUE(map->getFallbackNodes().empty());
    EXPECT_EQ(a->getDelegate(), nullptr) << "the delegate is handed back, not deleted";
    EXPECT_EQ(a->getView()->getParent(), nullptr);
    delete delegate;
    EXPECT_EQ(map->removeNode(a, false), nullptr) << "no longer registered";
}

TEST_F(IsoMap, RefusedConstructionsAndNodes)
{
    std::vector<uint8_t> shortTable(99, 1);
    EXPECT_EQ(Map::create(10, 10, nullptr, nullptr, &shortTable), nullptr);
    EXPECT_EQ(Map::create(-1, 10, nullptr, nullptr), nullptr);
    EXPECT_NE(Map::create(0, 0, nullptr, nullptr), nullptr);

    EXPECT_EQ(map->addNode(std::make_unique<IsoNode>(3, 3, -1, 1, 1, 1), false), nullptr);
    EXPECT_EQ(map->getNode(1), nullptr);
    ASSERT_NE(addNode(1, 3, 3), nullptr);
    EXPECT_EQ(addNode(1, 5, 5), nullptr) << "identifiers are unique";
    EXPECT_EQ(map->getNodesAt(5, 5).size(), 0u);
}

TEST_F(IsoMap, WorldCentreOfANodeWithoutAViewIsItsFarCorner)
{
    auto node = std::make_unique<IsoNode>(4, 4, 2, 2, 1, 1);
    EXPECT_EQ(node->getWorldCenter(), kiln::Vec2(0, 0)) << "on no map";
    IsoNode* placed = map->addNode(std::move(node), false);
    EXPECT_EQ(placed->getWorldCenter(), scene->gridToWorld(kiln::Vec2(4, 4)));
    EXPECT_EQ(placed->getCenterGridPoint(), kiln::Vec2(3, 3));

    // With a view: the middle of the view's content, on screen.
    IsoNode* house = addNode(2, 6, 6);
    const kiln::Vec2 middle = house->getView()->convertToWorldSpace(kiln::Vec2(27, 13.5f));
    EXPECT_EQ(house->getWorldCenter(), kiln::Director::getInstance()->convertToUI(middle));

    map->centerOnNode(house);
    const kiln::Vec2 after = house->getWorldCenter();
    EXPECT_NEAR(after.x, 160, 1e-3);
    EXPECT_NEAR(after.y, 120, 1e-3);
}

} // namespace
} // namespace ostrel::test
