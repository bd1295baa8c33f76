// The carousel in a running scene: tap selection, slot tags, flicks that snap or coast,
// and rings of three items or fewer.
#include "kiln/extensions/CircularScrollView.h"

#include "GestureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln::test {
namespace {

using extension::CircularScrollView;

class Carousel : public GestureTest {
protected:
    CircularScrollView* addCarousel(int count, const Vec2& at = Vec2(160, 120), Scene* scene = nullptr)
    {
        if (scene == nullptr)
            scene = runPlainScene();
        CircularScrollView* view = CircularScrollView::create();
        view->setPosition(at);
        scene->addChild(view);
        std::vector<Node*> items;
        for (int i = 0; i < count; ++i) {
            Node* item = Node::create();
            item->setContentSize(Size(40, 40));
            item->setTag(i);
            items.push_back(item);
        }
        view->setOnItemSlotChanged(
            [this](Node* item, int tag) { slotChanges.emplace_back(item->getTag(), tag); });
        view->setItems(items);
        frame(0);
        return view;
    }
    // The items holding slot tag 0 (front) and 1 (its neighbours), by index.
    static std::vector<int> itemsWithTag(CircularScrollView* view, int tag)
    {
        std::vector<int> found;
        for (size_t i = 0; i < view->getItemTags().size(); ++i)
            if (view->getItemTags()[i] == tag)
                found.push_back(static_cast<int>(i));
        return found;
    }

    std::vector<std::pair<int, int>> slotChanges;
};

TEST_F(Carousel, TappingAnItemSnapsItToTheFront)
{
    CircularScrollView* view = addCarousel(8);
    EXPECT_EQ(itemsWithTag(view, 0), std::vector<int> { 0 });
    EXPECT_EQ(itemsWithTag(view, 1), (std::vector<int> { 1, 7 }));
    EXPECT_EQ(slotChanges.size(), 8u) << "every item reports its first slot";

    std::vector<std::pair<int, int>> taps;
    int autoScrolls = 0;
    view->setOnItemTapped([&taps](Node* item, int tag) { taps.emplace_back(item->getTag(), tag); });
    view->setOnAutoScrollStarted([&autoScrolls] { ++autoScrolls; });
    Node* third = view->getItems()[3];
    const Rect box = third->getBoundingBox();
    const Vec2 centre = view->convertToWorldSpace(box.origin + Vec2(box.size.width / 2, box.size.height / 2));
    tap(centre.x, centre.y);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], std::make_pair(3, 2)) << "item 3, on a back slot";
    EXPECT_EQ(autoScrolls, 1);
    EXPECT_EQ(view->getState(), CircularScrollView::SNAPPING);
    EXPECT_FLOAT_EQ(view->getTargetPosition(), 5.0f);

    run(4.0f);
    EXPECT_EQ(view->getState(), CircularScrollView::IDLE);
    EXPECT_FLOAT_EQ(view->getRingPosition(), 5.0f);
    EXPECT_EQ(itemsWithTag(view, 0), std::vector<int> { 3 });
    EXPECT_EQ(itemsWithTag(view, 1), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(third->getLocalZOrder(), 4) << "the front slot draws on top";
    EXPECT_EQ(view->getMiddleZOrder(), 2);

    // Laying the same items out again (they are the view's children) starts a new ring.
    const std::vector<Node*> items = view->getItems();
    drainPool();
    view->setItems(items);
    EXPECT_EQ(view->getItems(), items);
    EXPECT_EQ(view->getChildrenCount(), 8u);
    EXPECT_EQ(itemsWithTag(view, 0), std::vector<int> { 0 });
    EXPECT_FLOAT_EQ(view->getRingPosition(), 0.0f);
}

TEST_F(Carousel, ShortSlowFlickSnapsOneItemAndALongFastOneCoasts)
{
    CircularScrollView* view = addCarousel(8, Vec2(0, 0));
    int autoScrolls = 0;
    view->setOnAutoScrollStarted([&autoScrolls] { ++autoScrolls; });
    press(260, 120);
    drag(260, 130);
    EXPECT_EQ(view->getState(), CircularScrollView::DRAGGING);
    EXPECT_GT(view->getRingPosition(), 0.0f);
    EXPECT_LT(view->getRingPosition(), 0.5f);
    frame(0.1f);
    lift(260, 130);
    EXPECT_EQ(autoScrolls, 1);
    EXPECT_EQ(view->getState(), CircularScrollView::SNAPPING);
    EXPECT_FLOAT_EQ(view->getTargetPosition(), 1.0f) << "one item in the flick's direction";
    run(4.0f);
    EXPECT_EQ(view->getState(), CircularScrollView::IDLE);
    EXPECT_FLOAT_EQ(view->getRingPosition(), 1.0f);

    press(260, 120);
    drag(230, 200);
    drag(160, 230);
    drag(90, 200);
    frame(0.05f);
    lift(90, 200);
    EXPECT_EQ(view->getState(), CircularScrollView::COASTING);
    EXPECT_GT(std::fabs(view->getVelocity()), 2.0f);
    bool snapped = false;
    for (int i = 0; i < 600 && view->getState() != CircularScrollView::IDLE; ++i) {
        frame(1.0f / 60);
        if (view->getState() == CircularScrollView::SNAPPING) {
            EXPECT_LT(std::fabs(view->getVelocity()), 2.0f * 5.0f);
            snapped = true;
        }
    }
    EXPECT_TRUE(snapped) << "coasting turns into snapping once slower than 2 items a second";
    EXPECT_EQ(view->getState(), CircularScrollView::IDLE);
    EXPECT_FLOAT_EQ(view->getRingPosition(), std::round(view->getRingPosition()));
}

TEST_F(Carousel, ThreeItemsOrFewerUseOnlyTheFrontSecondAndLastSlots)
{
    const extension::CircularScrollViewConfig config;
    const struct {
        int count;
        std::vector<int> tags;
        std::vector<Vec2> positions;
    } cases[] = {
        { 3, { 0, 1, 1 }, { config.frontPosition, config.secondPosition, config.lastPosition } },
        { 2, { 0, 1 }, { config.frontPosition, config.secondPosition } },
        { 1, { 0 }, { config.frontPosition } },
        { 0, {}, {} },
    };
    Scene* scene = runPlainScene();
    for (const auto& c : cases) {
        CircularScrollView* view = addCarousel(c.count, Vec2(160, 120), scene);
        EXPECT_EQ(view->getItemTags(), c.tags) << c.count;
        for (size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(view->getItems()[i]->getPosition(), c.positions[i]) << c.count << " item " << i;
        // Turning the ring keeps working on every count.
        press(200, 120);
        drag(200, 160);
        drag(120, 160);
        lift(120, 160);
        run(3.0f);
        EXPECT_EQ(view->getState(), CircularScrollView::IDLE) << c.count;
        scene->removeAllChildren();
        slotChanges.clear();
    }
}

} // namespace
} // namespace kiln::test
