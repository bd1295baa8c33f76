// The recycling table view: cell placement in both fill orders, the free list, reloads
// with and without the offset, animated removal, the drag threshold with highlights, the
// centring offset and a data source that gives no cell.

#include "TableTestSupport.h"

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/RefPtr.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using Table = extension::TableView;
using extension::TableViewCell;

class TableView : public TableFixture {
protected:
    Table* makeTable(Node* parent, const Size& size, ssize_t count)
    {
        source.count = count;
        Table* table = Table::create(&source, size);
        table->setDelegate(&source);
        table->setDotsPerInch(10); // the scroll view's own drag threshold well below a point
        if (parent)
            parent->addChild(table);
        return table;
    }
};

TEST_F(TableView, CellsArePlacedByFillOrder)
{
    Table* table = makeTable(runPlainScene(), Size(100, 100), 3);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(100, 150));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -50)) << "a vertical table starts at its minimum offset";
    table->setContentOffset(Vec2(0, 0));
    EXPECT_FLOAT_EQ(cellY(table, 0), 0);
    EXPECT_FLOAT_EQ(cellY(table, 1), 50);
    EXPECT_EQ(table->cellAtIndex(2), nullptr);

    table->setVerticalFillOrder(Table::VerticalFillOrder::TOP_DOWN);
    // Row 0 at the top of the content, and the view shows the top.
    EXPECT_FLOAT_EQ(cellY(table, 0), 100);
    EXPECT_FLOAT_EQ(cellY(table, 1), 50);
    EXPECT_EQ(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(table->cellAtIndex(-1), nullptr);
    EXPECT_EQ(table->getCellPositions(), (std::vector<float> { 0, 50, 100, 150 }));
}

TEST_F(TableView, FreedCellsAreReusedOldestFirst)
{
    Table* table = makeTable(runPlainScene(), Size(100, 100), 20);
    table->setVerticalFillOrder(Table::VerticalFillOrder::TOP_DOWN);
    table->reloadData();
    const int firstCreated = source.created;
    // Scrolling through the list recycles instead of creating.
    for (float y = -900; y <= 0; y += 25)
        table->setContentOffset(Vec2(0, y));
    EXPECT_EQ(source.created, firstCreated + 1) << "at most one more cell than fits";

    // Empty the free list, then free the used cells in row order.
    while (table->dequeueCell() != nullptr) { }
    std::vector<TableViewCell*> used(table->getCellsUsed().begin(), table->getCellsUsed().end());
    ASSERT_GE(used.size(), 2u);
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getCellsUsed().size(), 0u);
    for (TableViewCell* expected : used)
        EXPECT_EQ(table->dequeueCell(), expected);
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(TableView, ReloadKeepsOrResetsTheOffset)
{
    Table* table = makeTable(runPlainScene(), Size(100, 100), 10);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -400));
    table->setContentOffset(Vec2(0, -200));
    table->reloadData(true);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));
    EXPECT_NE(table->cellAtIndex(4), nullptr);
    table->reloadData(false);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -400));
    EXPECT_NE(table->cellAtIndex(9), nullptr);
}

TEST_F(TableView, AnimatedRemovalShiftsLaterCellsAndDropsTheCell)
{
    Table* table = makeTable(runPlainScene(), Size(100, 250), 5);
    table->reloadData();
    ASSERT_EQ(table->getCellsUsed().size(), 5u);
    RefPtr<TableViewCell> removed(table->cellAtIndex(2)); // the table lets go of it
    TableViewCell* third = table->cellAtIndex(3);
    TableViewCell* fourth = table->cellAtIndex(4);
    int completions = 0;
    table->removeCellAtIndex(2, DelayTime::create(0.2f), [&] {
        ++completions;
        source.count = 4;
    });
    run(0.1f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(removed->getParent(), table->getContainer()) << "still shown while it leaves";
    run(0.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(third->getIdx(), 2);
    EXPECT_EQ(fourth->getIdx(), 3);
    EXPECT_FLOAT_EQ(third->getPositionY(), 100);
    EXPECT_FLOAT_EQ(fourth->getPositionY(), 150);
    EXPECT_EQ(table->cellAtIndex(2), third);
    EXPECT_EQ(table->cellAtIndex(3), fourth);
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
    EXPECT_EQ(table->getFreeCellCount(), 0u) << "the removed cell is not reused";
    run(0.5f);
    EXPECT_EQ(completions, 1);

    // Out-of-range requests are ignored.
    table->removeCellAtIndexWithAction(-1, DelayTime::create(0.1f), [&] { ++completions; });
    table->removeCellAtIndexWithAction(7, DelayTime::create(0.1f), [&] { ++completions; });
    run(0.2f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableView, ReloadFinishesAPendingRemoval)
{
    Table* table = makeTable(runPlainScene(), Size(100, 250), 5);
    table->reloadData();
    int completions = 0;
    table->removeCellAtIndexWithAction(1, DelayTime::create(1.0f), [&] { ++completions; });
    table->reloadData();
    EXPECT_EQ(completions, 1);
    run(1.2f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TableView, MoveThresholdKeepsTheHighlightForShortDrags)
{
    Table* table = makeTable(runPlainScene(), Size(100, 200), 10);
    table->setVerticalFillOrder(Table::VerticalFillOrder::TOP_DOWN);
    table->setTouchMoveThreshold(10);
    table->reloadData();
    const Vec2 start = table->getContentOffset();

    // Row 0 covers the top 50 points of the view (y 150 to 200).
    press(50, 175);
    drag(50, 183);
    lift(50, 183);
    EXPECT_EQ(source.events, (std::vector<std::string> { "highlight 0", "unhighlight 0", "touched 0" }));
    EXPECT_EQ(table->getContentOffset(), start);

    source.events.clear();
    press(50, 125);
    drag(50, 137);
    EXPECT_EQ(source.events, (std::vector<std::string> { "highlight 1", "unhighlight 1" }));
    drag(50, 157);
    lift(50, 157);
    EXPECT_EQ(source.events.size(), 2u) << "a drag is no tap";
    EXPECT_GT(table->getContentOffset().y, start.y);
}

TEST_F(TableView, CentringOffsetIsClamped)
{
    Table* table = makeTable(nullptr, Size(100, 100), 10);
    table->reloadData();
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(4), Vec2(0, -175));
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(9), Vec2(0, -400)) << "clamped to the minimum";
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(0), Vec2(0, 0)) << "clamped to the bottom inset";
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(10), table->minContainerOffset());
    table->setVerticalFillOrder(Table::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(0), Vec2(0, -400));

    source.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getOffsetToCenterCellAtIndex(1), table->minContainerOffset()) << "content that fits";
}

TEST_F(TableView, RowWithoutACellIsSkipped)
{
    Table* table = makeTable(runPlainScene(), Size(100, 150), 3);
    source.nullIndex = 1;
    testing::internal::CaptureStdout();
    table->reloadData();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no cell for row 1"), std::string::npos) << out;
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    EXPECT_NE(table->cellAtIndex(2), nullptr);
}

} // namespace
} // namespace kiln::test
