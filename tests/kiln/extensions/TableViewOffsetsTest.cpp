// Table views with space before and after the cells and the touched point: positions and
// content size with offsets, the touched point in the cell's space, and touches in the
// free space that select no cell.

#include "TableTestSupport.h"

#include "kiln/2d/Scene.h"
#include "kiln/extensions/KLTableViewWithOffsets.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using extension::KLTableViewWithOffsets;
using extension::TableViewCell;
using Fill = extension::TableView::VerticalFillOrder;

class TableViewOffsets : public TableFixture {
protected:
    KLTableViewWithOffsets* makeTable(Node* parent, const Size& size, ssize_t count)
    {
        source.count = count;
        KLTableViewWithOffsets* table = KLTableViewWithOffsets::create(&source, size);
        table->setDelegate(&source);
        table->setDotsPerInch(10);
        if (parent)
            parent->addChild(table);
        return table;
    }
};

TEST_F(TableViewOffsets, StartAndEndOffsetsFrameTheCells)
{
    KLTableViewWithOffsets* table = makeTable(runPlainScene(), Size(100, 100), 3);
    table->setStartOffset(20);
    table->setEndOffset(15);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(100, 20 + 3 * 50 + 15));
    table->setContentOffset(Vec2(0, 0));
    EXPECT_FLOAT_EQ(cellY(table, 0), 20);
    EXPECT_FLOAT_EQ(cellY(table, 1), 70);

    // A new start offset moves the positions at once, the content size at the next reload.
    table->setStartOffset(30);
    EXPECT_FLOAT_EQ(table->getCellPositions()[0], 30);
    EXPECT_EQ(table->getContentSize(), Size(100, 185));
    table->reloadData(true);
    EXPECT_EQ(table->getContentSize(), Size(100, 195));

    // The centring offset leaves half the end space below.
    source.count = 10;
    table->reloadData();
    const float plain = 50 - 25 - (30 + 4 * 50);
    EXPECT_FLOAT_EQ(table->getOffsetToCenterCellAtIndex(4).y, plain - 7.5f);
}

TEST_F(TableViewOffsets, TouchedPointIsInTheCellsSpace)
{
    Scene* scene = runPlainScene();
    KLTableViewWithOffsets* table = makeTable(scene, Size(100, 100), 2);
    table->setPosition(Vec2(40, 30));
    table->setVerticalFillOrder(Fill::TOP_DOWN);
    table->reloadData();
    Vec2 seen(-1, -1);
    source.onTouched = [&](extension::TableView* view, TableViewCell*) {
        seen = static_cast<KLTableViewWithOffsets*>(view)->getTouchedPoint();
    };
    // Row 0 spans y 80 to 130 on screen (the top half of the view); tap its right half.
    press(40 + 80, 30 + 60);
    lift(40 + 80, 30 + 60);
    EXPECT_EQ(source.events, (std::vector<std::string> { "highlight 0", "unhighlight 0", "touched 0" }));
    EXPECT_NEAR(seen.x, 80, 1e-3);
    EXPECT_NEAR(seen.y, 10, 1e-3);
    EXPECT_GT(seen.x, source.cellSize.width / 2);
}

TEST_F(TableViewOffsets, TouchesOutsideEveryCellSelectNone)
{
    Scene* scene = runPlainScene();
    // Top-down, 20 points of space above row 0.
    KLTableViewWithOffsets* table = makeTable(scene, Size(100, 200), 2);
    table->setVerticalFillOrder(Fill::TOP_DOWN);
    table->setStartOffset(20);
    table->reloadData();
    press(50, 190);
    lift(50, 190);
    press(50, 10); // below the last row
    lift(50, 10);
    EXPECT_TRUE(source.events.empty());
    press(50, 170);
    lift(50, 170);
    EXPECT_EQ(source.events, (std::vector<std::string> { "highlight 0", "unhighlight 0", "touched 0" }));

    // Bottom-up rows are found from the bottom of the content.
    source.events.clear();
    table->setVerticalFillOrder(Fill::BOTTOM_UP);
    table->setContentOffset(Vec2(0, 0));
    press(50, 30);
    lift(50, 30);
    EXPECT_EQ(source.events, (std::vector<std::string> { "highlight 0", "unhighlight 0", "touched 0" }));
}

} // namespace
} // namespace kiln::test
