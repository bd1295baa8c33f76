#pragma once

// A data source and delegate that records what the table asks and tells, for the table
// view tests, and a fixture that takes touches in GL coordinates (origin bottom left).

#include "GlDirectorFixture.h"

#include "kiln/extensions/TableView.h"

#include <string>
#include <vector>

namespace kiln::test {

class RecordingSource : public extension::TableViewDataSource, public extension::TableViewDelegate {
public:
    using TableView = extension::TableView;
    using TableViewCell = extension::TableViewCell;

    Size cellSizeForTable(TableView*) override { return cellSize; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        if (idx == nullIndex)
            return nullptr;
        TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) {
            cell = TableViewCell::create();
            cell->setContentSize(cellSize);
            ++created;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }

    void tableCellTouched(TableView* table, TableViewCell* cell) override { note("touched", table, cell); }
    void tableCellHighlight(TableView* table, TableViewCell* cell) override
    {
        note("highlight", table, cell);
    }
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override
    {
        note("unhighlight", table, cell);
    }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell); }

    // A hook for the variants that record where the touch fell.
    std::function<void(TableView*, TableViewCell*)> onTouched;

    ssize_t count = 0;
    Size cellSize = Size(100, 50);
    ssize_t nullIndex = -1;
    int created = 0;
    std::vector<std::string> events;
    std::vector<TableViewCell*> recycled;

private:
    void note(const char* what, TableView* table, TableViewCell* cell)
    {
        events.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
        if (onTouched && std::string(what) == "touched")
            onTouched(table, cell);
    }
};

class TableFixture : public GlDirectorFixture {
protected:
    void press(float x, float y) { touchBegin(x, height - y); }
    void drag(float x, float y) { touchMove(x, height - y); }
    void lift(float x, float y) { touchEnd(x, height - y); }

    // Positions of the used cells by row, in container space.
    static float cellY(extension::TableView* table, ssize_t idx)
    {
        extension::TableViewCell* cell = table->cellAtIndex(idx);
        EXPECT_NE(cell, nullptr) << "row " << idx;
        return cell ? cell->getPositionY() : -1;
    }

    RecordingSource source;
};

} // namespace kiln::test
