// The simple table view: its own data source and delegate, rows filled into new and
// recycled cells, touches through the table reaching the cell's handlers, and the point
// operations that owners forward (same-row rule, unhighlight under the finger, points
// before the content, empty lists).

#include "ostrel/view/KLSimpleTableView.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/KLTableViewWithOffsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using kiln::extension::TableViewCell;

std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

class RowCell : public TableViewCell {
public:
    static RowCell* create()
    {
        auto* cell = new RowCell();
        cell->init();
        cell->autorelease();
        ++made;
        return cell;
    }
    static const Size& getCellSize()
    {
        static const Size size(100, 40);
        return size;
    }
    void setData(const std::string& value) { text = value; }
    void onTouched(const Vec2& point) { note("touched", point); }
    void onHighlighted(const Vec2& point) { note("highlighted", point); }
    void onUnhighlighted(const Vec2& point) { note("unhighlighted", point); }

    std::string text;
    static inline int made = 0;

private:
    void note(const char* what, const Vec2& point)
    {
        events().push_back(std::string(what) + " " + text + " " + std::to_string(std::lround(point.x)) + ","
            + std::to_string(std::lround(point.y)));
    }
};

// A cell class without handlers: taps reach nothing.
class QuietCell : public TableViewCell {
public:
    static QuietCell* create()
    {
        auto* cell = new QuietCell();
        cell->init();
        cell->autorelease();
        return cell;
    }
    static const Size& getCellSize()
    {
        static const Size size(100, 40);
        return size;
    }
    void setData(int value) { number = value; }
    int number = 0;
};

std::vector<std::string> rows(int count, const std::string& prefix = "r")
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

class SimpleTableView : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        events().clear();
        RowCell::made = 0;
    }
    using List = KLSimpleTableView<RowCell>;
    // A 100x100 vertical list with its lower left corner at the scene's origin.
    List* makeList(Node* parent, int orientation = 0)
    {
        List* list = List::create(Size(100, 100), orientation);
        if (parent)
            parent->addChild(list);
        list->getTableView()->setDotsPerInch(10);
        return list;
    }
    void press(float x, float y) { touchBegin(x, height - y); }
    void drag(float x, float y) { touchMove(x, height - y); }
    void lift(float x, float y) { touchEnd(x, height - y); }
};

TEST_F(SimpleTableView, IsItsOwnDataSourceAndDelegate)
{
    List* list = makeList(nullptr);
    kiln::extension::TableView* table = list->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_NE(dynamic_cast<kiln::extension::KLTableViewWithOffsets*>(table), nullptr);
    EXPECT_EQ(table->getParent(), list);
    EXPECT_EQ(table->getDataSource(), list);
    EXPECT_EQ(table->getDelegate(), list);
    EXPECT_EQ(list->getContentSize(), Size(100, 100));
    EXPECT_EQ(table->getDirection(), kiln::extension::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(table->getVerticalFillOrder(), kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(list->getHighlightedIndex(), -1);

    List* across = makeList(nullptr, 1);
    EXPECT_EQ(across->getTableView()->getDirection(), kiln::extension::ScrollView::Direction::HORIZONTAL);
    List* other = makeList(nullptr, 7);
    EXPECT_EQ(other->getTableView()->getVerticalFillOrder(),
        kiln::extension::TableView::VerticalFillOrder::BOTTOM_UP);
}

TEST_F(SimpleTableView, RecycledCellsShowTheirNewRow)
{
    List* list = makeList(runPlainScene());
    list->setData(rows(30));
    const int firstMade = RowCell::made;
    for (float y = -1100; y <= 0; y += 20) {
        list->getTableView()->setContentOffset(Vec2(0, y));
        for (TableViewCell* cell : list->getTableView()->getCellsUsed())
            ASSERT_EQ(static_cast<RowCell*>(cell)->text, "r" + std::to_string(cell->getIdx()));
    }
    EXPECT_LE(RowCell::made, firstMade + 1);

    // New rows, old offset: the shown cells take the new rows' data.
    list->setData(rows(30, "n"), true);
    EXPECT_EQ(list->getTableView()->getContentOffset(), Vec2(0, 0));
    ASSERT_FALSE(list->getTableView()->getCellsUsed().empty());
    for (TableViewCell* cell : list->getTableView()->getCellsUsed())
        EXPECT_EQ(static_cast<RowCell*>(cell)->text, "n" + std::to_string(cell->getIdx()));
    EXPECT_EQ(list->getCell(29)->text, "n29");
}

TEST_F(SimpleTableView, TapThroughTheTableReachesTheCellWithItsPoint)
{
    List* list = makeList(runPlainScene());
    list->setData(rows(5));
    // Row 1 spans y 20 to 60 in a top-down list of 40-point rows in a 100-point view.
    press(30, 50);
    lift(30, 50);
    EXPECT_EQ(events(),
        (std::vector<std::string> { "highlighted r1 30,30", "unhighlighted r1 30,30", "touched r1 30,30" }));

    // Without handlers the delegate does nothing.
    auto* quiet = KLSimpleTableView<QuietCell>::create(Size(100, 100), 0);
    quiet->setData({ 1, 2, 3 });
    EXPECT_EQ(quiet->getCell(2)->number, 3);
    quiet->tableCellTouched(quiet->getTableView(), quiet->getCell(2));
}

TEST_F(SimpleTableView, PointOperationsFollowTheSameRowRule)
{
    List* list = makeList(nullptr);
    list->setData(rows(3));
    // Row i covers y from 100 - 40 (i + 1) to 100 - 40 i of this node.
    EXPECT_EQ(list->indexAtPoint(Vec2(10, 90)), 0);
    EXPECT_EQ(list->indexAtPoint(Vec2(10, 50)), 1);
    EXPECT_LT(list->indexAtPoint(Vec2(10, 110)), 0) << "above the content";

    list->highlightCellAtPoint(Vec2(10, 50));
    EXPECT_EQ(list->getHighlightedIndex(), 1);
    list->touchCellAtPoint(Vec2(10, 10)); // ends on row 2
    EXPECT_EQ(list->getHighlightedIndex(), 1);
    EXPECT_EQ(events().size(), 1u) << "a touch that ends on another row touches neither";

    // Moving unhighlights the row under the finger, not the highlighted one.
    list->touchMovedAtPoint(Vec2(10, 90));
    EXPECT_EQ(events().back().rfind("unhighlighted r0", 0), 0u) << events().back();

    list->touchBeganAtPoint(Vec2(10, 50));
    list->touchEndedAtPoint(Vec2(15, 45));
    EXPECT_EQ(events().back(), "touched r1 15,5");
    EXPECT_EQ(list->getTouchedIndex(), -1);

    // A point above the content starts no touch.
    events().clear();
    list->highlightCellAtPoint(Vec2(10, 105));
    list->touchCellAtPoint(Vec2(10, 105));
    EXPECT_EQ(list->getHighlightedIndex(), -1);
    EXPECT_TRUE(events().empty());
}

TEST_F(SimpleTableView, EmptyListIgnoresTouches)
{
    List* list = makeList(runPlainScene());
    int scrolls = 0;
    list->setScrollCallback([&](kiln::extension::ScrollView*) { ++scrolls; });
    list->setData({});
    press(50, 50);
    drag(50, 80);
    lift(50, 80);
    list->highlightCellAtPoint(Vec2(50, 90));
    list->touchCellAtPoint(Vec2(50, 90));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(list->getTableView()->getCellsUsed().size(), 0u);
    EXPECT_EQ(scrolls, 0) << "no scroll notifications without rows";

    list->setData(rows(10));
    list->getTableView()->setContentOffset(Vec2(0, -100));
    EXPECT_GT(scrolls, 0);
}

TEST_F(SimpleTableView, VisibleAreaFollowsTheSafeArea)
{
    List* list = makeList(runPlainScene());
    Director::getInstance()->setSafeAreaRect(Rect(0, 10, 320, 60));
    list->setVisibleWorldRectToSafeArea();
    EXPECT_EQ(list->getTableView()->getInsetViewSize(), Size(100, 60));
}

} // namespace
} // namespace ostrel
