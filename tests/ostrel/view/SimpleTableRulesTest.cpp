// The typed list's rules on a running director: direction and reload offsets, drags on
// lists that fit, stored-only updates and per-item sizes; multi-kind rows in a list; and
// grids, whose lines are lists that take no touches of their own.
#include "ostrel/view/KLSimpleTableView.h"
#include "ostrel/view/MultiCellView.h"

#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ostrel::KLSimpleTableView;

using namespace kiln;
using kiln::extension::ScrollView;
using kiln::extension::TableView;
using kiln::extension::TableViewCell;

std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

std::string pointText(const Vec2& p)
{
    return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
}

// A 40x40 cell with every handler.
class SquareCell : public TableViewCell {
public:
    static SquareCell* create()
    {
        return createAutoreleased(new SquareCell(), [](SquareCell* c) { return c->init(); });
    }
    static const Size& getCellSize()
    {
        static const Size size(40, 40);
        return size;
    }
    void setData(const std::string& value) { text = value; }
    void onTouched(const Vec2& p) { events().push_back("touched " + text + " " + pointText(p)); }
    void onHighlighted(const Vec2&) { events().push_back("highlighted " + text); }
    void onUnhighlighted(const Vec2&) { events().push_back("unhighlighted " + text); }
    std::string text;
};

// A row whose height its item decides.
struct SizedRow {
    std::string text;
    float height = 40;
};
class SizedCell : public TableViewCell {
public:
    static SizedCell* create()
    {
        return createAutoreleased(new SizedCell(), [](SizedCell* c) { return c->init(); });
    }
    static const Size& getCellSize()
    {
        static const Size size(100, 40);
        return size;
    }
    static Size getCellSize(const SizedRow& row) { return Size(100, row.height); }
    void setData(const SizedRow& row) { text = row.text; }
    std::string text;
};

std::vector<std::string> names(int count, const std::string& prefix = "r")
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

class TableRules : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        events().clear();
        scene = runPlainScene();
    }
    template <class L> L* place(L* list)
    {
        scene->addChild(list);
        list->getTableView()->setDotsPerInch(10);
        return list;
    }
    // Touches in GL coordinates (origin bottom left).
    void press(float x, float y) { touchBegin(x, height - y); }
    void drag(float x, float y) { touchMove(x, height - y); }
    void lift(float x, float y) { touchEnd(x, height - y); }

    Scene* scene = nullptr;
};

using SimpleTableView = TableRules;
using MultiCellView = TableRules;

TEST_F(SimpleTableView, DirectionAndDataChangesTable)
{
    using List = KLSimpleTableView<SquareCell>;
    // direction byte, keepOffset → axis, whether row 0 lies before row 1 along increasing
    // coordinates, and whether the offset survives the reload.
    struct Case {
        int direction;
        bool keep;
        bool horizontal;
        bool rowZeroFirstAlongAxis;
    };
    const std::vector<Case> cases = {
        { 0, false, false, false },
        { 0, true, false, false },
        { 1, false, true, true },
        { 1, true, true, true },
        { 7, false, false, true },
        { 7, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + (c.keep ? " keep" : " reset"));
        List* list = place(List::create(Size(100, 100), c.direction));
        TableView* table = list->getTableView();
        EXPECT_EQ(table->getDirection(),
            c.horizontal ? ScrollView::Direction::HORIZONTAL : ScrollView::Direction::VERTICAL);
        list->setData(names(10), false);
        const Vec2 start = table->getContentOffset();
        // Two neighbouring shown rows tell the fill order.
        ssize_t a = -1;
        for (ssize_t i = 0; i < 9 && a < 0; ++i)
            if (table->cellAtIndex(i) != nullptr && table->cellAtIndex(i + 1) != nullptr)
                a = i;
        ASSERT_GE(a, 0);
        const Vec2 pa = table->cellAtIndex(a)->getPosition();
        const Vec2 pb = table->cellAtIndex(a + 1)->getPosition();
        const float along = c.horizontal ? pb.x - pa.x : pb.y - pa.y;
        EXPECT_EQ(along > 0, c.rowZeroFirstAlongAxis);
        // The start of a top-down or horizontal list shows row 0.
        if (c.direction != 7) {
            EXPECT_NE(table->cellAtIndex(0), nullptr);
        }

        const Vec2 middle = c.horizontal ? Vec2(-150, 0) : Vec2(0, -150);
        table->setContentOffset(middle);
        list->setData(names(12, "n"), c.keep);
        const Vec2 after = table->getContentOffset();
        if (c.keep) {
            EXPECT_FLOAT_EQ(c.horizontal ? after.x : after.y, c.horizontal ? middle.x : middle.y);
        } else if (c.direction == 7) {
            // Back to the same start as the first load (the longer content moves it).
            EXPECT_EQ(after, table->minContainerOffset());
        } else {
            EXPECT_EQ(after, c.horizontal ? start : table->minContainerOffset());
        }
        // A horizontal list shorter than its view sits at the view's left edge.
        if (c.horizontal) {
            list->setData(names(1), false);
            ASSERT_NE(table->cellAtIndex(0), nullptr);
            EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2::ZERO).x, 0);
        }
        list->removeFromParent();
    }
}

TEST_F(SimpleTableView, FittingListIgnoresDragsAndSmallMovesStillTap)
{
    using List = KLSimpleTableView<SquareCell>;
    List* list = place(List::create(Size(100, 100), 0));
    list->setData(names(2), false);
    TableView* table = list->getTableView();
    const Vec2 offset = table->getContentOffset();
    // Row 0 covers y 60..100 of the list.
    press(20, 80);
    drag(20, 50);
    drag(20, 30);
    lift(20, 30);
    EXPECT_EQ(table->getContentOffset(), offset);
    EXPECT_EQ(std::count(events().begin(), events().end(), "touched r0 20,20"), 0);

    events().clear();
    table->setTouchMoveThreshold(15);
    press(20, 80);
    drag(24, 72);
    lift(24, 72);
    EXPECT_EQ(table->getContentOffset(), offset);
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().front(), "highlighted r0");
    EXPECT_EQ(events().back(), "touched r0 24,12");
}

TEST_F(SimpleTableView, UpdateItemStoresHiddenRowsAndKeepsRowSizes)
{
    using List = KLSimpleTableView<SizedCell>;
    List* list = place(List::create(Size(100, 100), 0));
    std::vector<SizedRow> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({ "r" + std::to_string(i), 40 });
    rows[2].height = 70;
    list->setData(rows, false);
    TableView* table = list->getTableView();
    // Per-item sizes: row 2 is taller.
    const std::vector<float> positions = table->getCellPositions();
    ASSERT_EQ(positions.size(), 11u);
    EXPECT_FLOAT_EQ(positions[3] - positions[2], 70);
    EXPECT_FLOAT_EQ(positions[1] - positions[0], 40);

    // A shown row is refilled but keeps its size until the next reload.
    list->updateItem(0, { "first", 90 });
    EXPECT_EQ(list->getCell(0)->text, "first");
    EXPECT_EQ(table->getCellPositions(), positions);
    // A hidden row only stores its item and shows it when it scrolls in.
    ASSERT_EQ(list->getCell(8), nullptr);
    list->updateItem(8, { "eighth", 40 });
    EXPECT_EQ(list->getItems()[8].text, "eighth");
    EXPECT_EQ(list->getCell(8), nullptr);
    table->setContentOffset(table->maxContainerOffset());
    ASSERT_NE(list->getCell(8), nullptr);
    EXPECT_EQ(list->getCell(8)->text, "eighth");
    // An owner's wrong index throws and changes nothing.
    EXPECT_THROW(list->updateItem(10, { "x", 40 }), std::out_of_range);
    EXPECT_THROW(list->updateItem(-1, { "x", 40 }), std::out_of_range);
    EXPECT_THROW(list->tableCellSizeForIndex(table, 10), std::out_of_range);
    EXPECT_EQ(list->getItems().size(), 10u);
    // The next reload takes the new size.
    list->setData(list->getItems(), true);
    EXPECT_FLOAT_EQ(table->getCellPositions()[1] - table->getCellPositions()[0], 90);
}

// Title rows between entry rows, the entries with taps.
class TitleRow : public TableViewCell {
public:
    static TitleRow* create()
    {
        return createAutoreleased(new TitleRow(), [](TitleRow* c) { return c->init(); });
    }
    static const Size& getCellSize()
    {
        static const Size size(100, 20);
        return size;
    }
    void setData(const std::string& value) { text = value; }
    std::string text;
};
using MixedCell = ostrel::MultiCellView<TitleRow, SquareCell>;

TEST_F(MultiCellView, InAListRowsTakeTheirKindsSizeAndOnlyTapsAreForwarded)
{
    using List = KLSimpleTableView<MixedCell>;
    List* list = place(List::create(Size(100, 100), 0));
    list->setData(
        { MixedCell::Item(std::in_place_index<0>, "Title"), MixedCell::Item(std::in_place_index<1>, "a"),
            MixedCell::Item(std::in_place_index<1>, "b") },
        false);
    const std::vector<float> positions = list->getTableView()->getCellPositions();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(std::vector<float>({ positions[1] - positions[0], positions[2] - positions[1] }),
        std::vector<float>({ 20, 40 }));
    MixedCell* title = list->getCell(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getShownKind(), 0u);
    EXPECT_EQ(list->getCell(1)->getShownKind(), 1u);
    // Row 1 covers y 40..80: a tap reaches the entry, with no highlight forwarded.
    press(10, 70);
    lift(10, 70);
    EXPECT_EQ(events(), (std::vector<std::string> { "touched a 10,30" }));
    events().clear();
    press(10, 90);
    lift(10, 90);
    EXPECT_TRUE(events().empty());
}

class GridTest : public TableRules {
protected:
    using Grid = KLSimpleTableView<KLSimpleTableView<SquareCell>>;
    // A vertical grid 120x120: lines of up to three 40x40 cells, the top line at y 80..120.
    Grid* makeGrid()
    {
        Grid* grid = place(Grid::create(Size(120, 120), 0));
        grid->getTableView()->setTouchMoveThreshold(100);
        grid->setData({ { "a0", "a1", "a2" }, { "b0", "b1" }, { "c0", "c1", "c2" }, { "d0", "d1", "d2" },
                          { "e0", "e1", "e2" } },
            false);
        return grid;
    }
};
using SimpleTableGrid = GridTest;

TEST_F(SimpleTableGrid, TapNeedsSameCell)
{
    Grid* grid = makeGrid();
    // Lines are horizontal lists one cell high, as wide as the grid.
    Grid::Line* top = grid->getCell(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getContentSize(), Size(120, 40));
    EXPECT_EQ(top->getTableView()->getDirection(), ScrollView::Direction::HORIZONTAL);

    press(50, 100);
    lift(55, 110);
    EXPECT_EQ(
        events(), (std::vector<std::string> { "highlighted a1", "unhighlighted a1", "touched a1 15,30" }));

    events().clear();
    press(50, 100);
    drag(90, 100);
    lift(90, 100);
    EXPECT_EQ(std::count_if(events().begin(), events().end(),
                  [](const std::string& e) { return e.rfind("touched", 0) == 0; }),
        0);

    // The short second line (y 40..80) has no third cell: nothing is highlighted there.
    events().clear();
    press(100, 60);
    lift(100, 60);
    EXPECT_TRUE(events().empty());
    press(20, 60);
    lift(20, 60);
    EXPECT_EQ(events().back(), "touched b0 20,20");
}

TEST_F(SimpleTableGrid, InnerListsNeitherScrollNorTakeTouches)
{
    Grid* grid = makeGrid();
    Grid::Line* top = grid->getCell(0);
    ASSERT_NE(top, nullptr);
    const Vec2 innerOffset = top->getTableView()->getContentOffset();
    const Vec2 outerOffset = grid->getTableView()->getContentOffset();
    grid->getTableView()->setTouchMoveThreshold(0);
    // A sideways drag along the top line moves neither the line nor the grid, and taps no cell.
    press(10, 100);
    drag(60, 100);
    drag(110, 100);
    lift(110, 100);
    EXPECT_EQ(top->getTableView()->getContentOffset(), innerOffset);
    EXPECT_EQ(grid->getTableView()->getContentOffset(), outerOffset);
    EXPECT_EQ(std::count_if(events().begin(), events().end(),
                  [](const std::string& e) { return e.rfind("touched", 0) == 0; }),
        0);
    // A drag that scrolls the grid unhighlights and gives no tap.
    events().clear();
    press(10, 100);
    drag(10, 60);
    drag(10, 20);
    lift(10, 20);
    EXPECT_NE(grid->getTableView()->getContentOffset(), outerOffset);
    EXPECT_EQ(events(), (std::vector<std::string> { "highlighted a0", "unhighlighted a0" }));
}

TEST_F(SimpleTableGrid, UpdateRowRefillsShownLinesAndStoresHiddenOnes)
{
    Grid* grid = makeGrid();
    grid->updateRow(0, { "x0", "x1", "x2" });
    EXPECT_EQ(grid->getCell(0)->getCell(1)->text, "x1");
    // A shown line of another length is shown afresh.
    grid->updateRow(1, { "y0", "y1", "y2" });
    EXPECT_EQ(grid->getCell(1)->getItems().size(), 3u);
    EXPECT_EQ(grid->getCell(1)->getCell(2)->text, "y2");
    // The last line is not shown: only stored.
    ASSERT_EQ(grid->getCell(4), nullptr);
    grid->updateRow(4, { "z0", "z1", "z2" });
    EXPECT_EQ(grid->getItems()[4][0], "z0");
    grid->getTableView()->setContentOffset(grid->getTableView()->maxContainerOffset());
    ASSERT_NE(grid->getCell(4), nullptr);
    EXPECT_EQ(grid->getCell(4)->getCell(0)->text, "z0");
    EXPECT_THROW(grid->updateRow(5, {}), std::out_of_range);
}

} // namespace
