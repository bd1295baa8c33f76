// What the scroll views offer their owners: the optional did-scroll callback, the data
// source's per-row size, the free list, the removal of a shown cell with an action, the
// recycling bound of a long list, the zoom tween, the paging view's page count and touch
// coordinate, and the carousel's front item.
#include "GestureTestSupport.h"
#include "TableTestSupport.h"

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionTween.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/RefPtr.h"
#include "kiln/extensions/CircularScrollView.h"
#include "kiln/extensions/ScrollWithPagingView.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln::test {
namespace {

using extension::CircularScrollView;
using extension::ScrollView;
using extension::ScrollWithPagingView;
using Table = extension::TableView;
using extension::TableViewCell;

class ScrollHooks : public TableFixture {
protected:
    // A top-down table of 50-point rows in a 100 x 200 view, shown in a running scene.
    Table* makeTable(ssize_t count, Node* parent = nullptr)
    {
        if (parent == nullptr)
            parent = runPlainScene(); // drains the pool: before the table is made
        source.count = count;
        Table* table = Table::create(&source, Size(100, 200));
        table->setDelegate(&source);
        table->setVerticalFillOrder(Table::VerticalFillOrder::TOP_DOWN);
        parent->addChild(table);
        table->reloadData();
        source.recycled.clear();
        return table;
    }
};

TEST_F(ScrollHooks, DidScrollCallbackIsOptional)
{
    Scene* scene = runPlainScene();
    ScrollView* view = ScrollView::create(Size(100, 100), Node::create());
    view->setContentSize(Size(100, 400));
    scene->addChild(view);

    extension::ScrollViewDelegate silent;
    view->setDelegate(&silent);
    view->setContentOffset(Vec2(0, -50)); // no callback: nothing happens

    extension::ScrollViewDelegate owner;
    std::vector<ScrollView*> seen;
    owner.didScrollCallback = [&seen](ScrollView* sender) { seen.push_back(sender); };
    view->setDelegate(&owner);
    view->setContentOffset(Vec2(0, -100));
    EXPECT_EQ(seen, std::vector<ScrollView*> { view });
    view->setDelegate(nullptr);
}

TEST_F(ScrollHooks, RowSizeDefaultsToTheTableCellSize)
{
    source.cellSize = Size(80, 30);
    Table* table = makeTable(4);
    EXPECT_EQ(table->getCellPositions(), (std::vector<float> { 0, 30, 60, 90, 120 }));
    extension::TableViewDataSource& dataSource = source;
    for (ssize_t idx : { ssize_t(-1), ssize_t(0), ssize_t(3), ssize_t(1000) })
        EXPECT_EQ(dataSource.tableCellSizeForIndex(table, idx), Size(80, 30)) << idx;
}

TEST_F(ScrollHooks, OneFreedCellIsDequeuedOnce)
{
    Table* table = makeTable(20);
    while (table->dequeueCell() != nullptr) { }
    TableViewCell* shown = table->cellAtIndex(0);
    ASSERT_NE(shown, nullptr);
    RefPtr<TableViewCell> keep(shown);
    // Row 0 gets a fresh cell from a data source that has none for it: the old one is freed.
    source.nullIndex = 0;
    table->updateCellAtIndex(0);
    ASSERT_EQ(table->getFreeCellCount(), 1u);
    EXPECT_EQ(shown->getIdx(), -1) << "a freed cell shows no row";
    EXPECT_EQ(table->dequeueCell(), shown);
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(ScrollHooks, RemovingAShownCellRenumbersTheCellsAfterIt)
{
    Table* table = makeTable(4); // rows 0-3 fill the 200-point view exactly
    ASSERT_EQ(table->getCellsUsed().size(), 4u);
    TableViewCell* first = table->cellAtIndex(0);
    RefPtr<TableViewCell> removed(table->cellAtIndex(1));
    TableViewCell* third = table->cellAtIndex(2);
    TableViewCell* fourth = table->cellAtIndex(3);
    const float secondY = removed->getPositionY();
    const float thirdY = third->getPositionY();

    int calls = 0;
    table->removeCellAtIndex(1, FadeOut::create(0.1f), [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "the action runs first";
    run(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(source.recycled, std::vector<TableViewCell*> { removed.get() });
    EXPECT_EQ(first->getIdx(), 0);
    EXPECT_EQ(third->getIdx(), 1);
    EXPECT_EQ(fourth->getIdx(), 2);
    EXPECT_FLOAT_EQ(third->getPositionY(), secondY);
    EXPECT_FLOAT_EQ(fourth->getPositionY(), thirdY);
    EXPECT_EQ(table->cellAtIndex(1), third);
    EXPECT_EQ(table->cellAtIndex(2), fourth);
    run(0.3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ScrollHooks, RemovalOfARowThatIsNotShownDoesNothing)
{
    struct Case {
        const char* name;
        ssize_t count;
        ssize_t index;
        float scrollBy;
    };
    const Case cases[] = {
        { "past the end", 3, 3, 0 },
        { "no rows", 0, 0, 0 },
        { "no index", 3, -1, 0 },
        { "scrolled out of sight", 20, 0, 120 },
    };
    Scene* scene = runPlainScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table* table = makeTable(c.count, scene);
        if (c.scrollBy != 0)
            table->setContentOffset(Vec2(0, table->getContentOffset().y + c.scrollBy));
        source.recycled.clear();
        const size_t shown = table->getCellsUsed().size();
        int calls = 0;
        table->removeCellAtIndex(c.index, DelayTime::create(0.05f), [&] { ++calls; });
        run(0.2f);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(source.recycled.empty());
        EXPECT_EQ(table->getCellsUsed().size(), shown);
        table->removeFromParent();
    }
}

TEST_F(ScrollHooks, ScrollingALongListCreatesOnlyTheCellsOneViewShows)
{
    Table* table = makeTable(1000); // 50-point rows in a 200-point view: 4 visible
    const float top = table->getContentOffset().y;
    const float bottom = top + 1000 * 50 - 200;
    for (float y = top; y <= bottom; y += 35)
        table->setContentOffset(Vec2(0, y));
    table->setContentOffset(Vec2(0, bottom));
    EXPECT_NE(table->cellAtIndex(999), nullptr) << "the scroll reached the last row";
    EXPECT_LE(source.created, 4 + 2);
}

TEST_F(ScrollHooks, ZoomTweenDrivesTheZoomScale)
{
    Scene* scene = runPlainScene();
    ScrollView* view = ScrollView::create(Size(100, 100), Node::create());
    view->setContentSize(Size(100, 100));
    view->setMinScale(0.5f);
    view->setMaxScale(3.0f);
    scene->addChild(view);
    view->runAction(ActionTween::create(0.5f, "zoom", 1.0f, 2.0f));
    run(0.25f);
    EXPECT_NEAR(view->getZoomScale(), 1.5f, 0.05f);
    run(0.5f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);
}

TEST_F(ScrollHooks, NestedViewGivesItsParentsClippingBackAfterDrawing)
{
    // Outer view 100 x 100 at the origin; inside it a 50 x 50 view, then a red layer drawn
    // after the inner view that must still be clipped by the outer one.
    Scene* scene = runPlainScene();
    ScrollView* outer = ScrollView::create(Size(100, 100), Node::create());
    outer->setContentSize(Size(300, 300));
    scene->addChild(outer);
    ScrollView* inner = ScrollView::create(Size(50, 50), Node::create());
    inner->setContentSize(Size(50, 50));
    outer->getContainer()->addChild(inner, 0);
    outer->getContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 300), 1);
    frame(0.016f);
    unsigned char inside[4] = {};
    unsigned char beyond[4] = {};
    glReadPixels(75, 75, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(150, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, beyond);
    EXPECT_EQ(inside[0], 255) << "outside the inner view, inside the outer one";
    EXPECT_EQ(beyond[0], 0) << "the outer view's clipping holds after the inner view";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

class PagingHooks : public GestureTest {
protected:
    // A view of three 100 x 80 pages under a parent moved to (50, 30) and scaled by 2.
    ScrollWithPagingView* addView(int32_t axis, Scene* scene = nullptr)
    {
        if (scene == nullptr)
            scene = runPlainScene();
        Node* parent = Node::create();
        parent->setPosition(50, 30);
        parent->setScale(2);
        scene->addChild(parent);
        std::vector<Node*> pages;
        for (int i = 0; i < 3; ++i) {
            Node* page = Node::create();
            page->setContentSize(Size(100, 80));
            pages.push_back(page);
        }
        ScrollWithPagingView* view = ScrollWithPagingView::create(Size(100, 80), axis, pages);
        parent->addChild(view);
        frame(0);
        return view;
    }
    // The view's paging coordinate of a touch made through the GL view at (x, y), GL
    // coordinates.
    float coordinateOfTouch(ScrollWithPagingView* view, float x, float y)
    {
        float result = -1;
        auto* probe = EventListenerTouchOneByOne::create();
        probe->onTouchBegan = [&](Touch* touch, Event*) {
            result = view->getPagingCoordinate(touch);
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(probe, -1);
        touchBegin(x, height - y);
        touchEnd(x, height - y);
        Director::getInstance()->getEventDispatcher()->removeEventListener(probe);
        return result;
    }
};

TEST_F(PagingHooks, PagingCoordinateFollowsTheAxisInTheParentSpace)
{
    struct Case {
        int32_t axis;
        float expected;
    };
    // GL (150, 70) is (50, 20) in the parent's space.
    Scene* scene = runPlainScene();
    for (const Case& c : { Case { 0, 50 }, Case { 1, 20 }, Case { 2, 0 }, Case { -1, 0 } }) {
        SCOPED_TRACE(c.axis);
        ScrollWithPagingView* view = addView(c.axis, scene);
        EXPECT_FLOAT_EQ(coordinateOfTouch(view, 150, 70), c.expected);
        EXPECT_FLOAT_EQ(coordinateOfTouch(view, 170, 90), c.axis == 0 ? 60 : c.axis == 1 ? 30 : 0);
    }
}

TEST_F(PagingHooks, PageCountIsTheContainersChildCount)
{
    ScrollWithPagingView* view = addView(ScrollWithPagingView::HORIZONTAL);
    EXPECT_EQ(view->getPageCount(), 3);
    view->addChild(Node::create());
    EXPECT_EQ(view->getPageCount(), 4);
    view->getContainer()->removeChild(view->getContainer()->getChildren().back());
    EXPECT_EQ(view->getPageCount(), 3);
}

class FrontProbe : public CircularScrollView {
public:
    static FrontProbe* create()
    {
        auto* view = new FrontProbe();
        view->init();
        view->autorelease();
        return view;
    }
    void setTags(std::vector<int> tags) { _itemTags = std::move(tags); }
};

TEST_F(PagingHooks, CarouselFrontItem)
{
    Scene* scene = runPlainScene();
    FrontProbe* carousel = FrontProbe::create();
    carousel->setPosition(160, 120);
    scene->addChild(carousel);
    EXPECT_EQ(carousel->getFirstZeroStateItem(), nullptr) << "no items";

    std::vector<Node*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Node::create());
    carousel->setItems(items);
    frame(0);
    EXPECT_EQ(carousel->getFirstZeroStateItem(), items[0]) << "the first item starts in front";
    carousel->selectItem(items[3]);
    run(4.0f);
    EXPECT_EQ(carousel->getFirstZeroStateItem(), items[3]);

    carousel->setTags({ 2, 1, 2, 1, 2 });
    EXPECT_EQ(carousel->getFirstZeroStateItem(), nullptr) << "none in front";
    carousel->setTags({ 1, 0, 2, 0, 2 });
    EXPECT_EQ(carousel->getFirstZeroStateItem(), items[1]) << "the first in item order";
}

} // namespace
} // namespace kiln::test
