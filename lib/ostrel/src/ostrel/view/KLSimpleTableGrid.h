#pragma once

// A grid: a simple table view whose cell class is itself a simple table view of X cells.
// The outer list shows lines (rows of a vertical grid, columns of a horizontal one); each
// shown line is an inner list of X running across the outer direction, one X cell thick,
// holding a copy of its line's items. Inner lists never scroll and take no touches: the
// outer list's one touch listener hands each touch on a line to the line's point
// operations, which find the X cell under it. Inner lists are recycled as the outer list
// scrolls, and each recycles its own X cells. Main thread only.

#include "ostrel/view/KLSimpleTableView.h"

#include <new>
#include <utility>
#include <vector>

namespace ostrel {

template <class X> class KLSimpleTableView<KLSimpleTableView<X>> : public KLBaseSimpleTableView {
public:
    using Line = KLSimpleTableView<X>;
    // One line: the items of its X cells, in order across the grid.
    using Item = std::vector<typename Line::Item>;

    static KLSimpleTableView* create(const kiln::Size& size, int orientation)
    {
        auto* grid = new (std::nothrow) KLSimpleTableView();
        if (grid == nullptr)
            return nullptr;
        if (!grid->init(size, orientation)) {
            delete grid;
            return nullptr;
        }
        grid->autorelease();
        return grid;
    }

    using KLBaseSimpleTableView::init;
    // The factory kept is X's: every inner list is built with it.
    bool init(const kiln::Size& size, int orientation)
    {
        return initWithCellFactory(
            size, orientation, [] { return static_cast<TableViewCell*>(X::create()); });
    }

    // Replaces the lines and reloads: every shown line is refilled with a fresh copy.
    void setData(std::vector<Item> lines, bool keepOffset = false)
    {
        items = std::move(lines);
        if (tableView != nullptr)
            tableView->reloadData(keepOffset);
    }
    const std::vector<Item>& getItems() const { return items; }
    // The inner list of a shown line, or null.
    Line* getCell(ssize_t index) const
    {
        return tableView != nullptr ? dynamic_cast<Line*>(tableView->cellAtIndex(index)) : nullptr;
    }
    // Replaces a line; when it is shown, its inner list gets the new items one position at a
    // time. A line of another length than the shown one is shown afresh instead, so no
    // position beyond the inner list's items is ever asked for. An index beyond the lines
    // throws std::out_of_range.
    void updateRow(ssize_t index, const Item& line)
    {
        Item& stored = items.at(static_cast<size_t>(index));
        stored = line;
        Line* inner = getCell(index);
        if (inner == nullptr)
            return;
        if (inner->getItems().size() != stored.size()) {
            inner->setData(stored, false);
            return;
        }
        for (size_t i = 0; i < stored.size(); ++i)
            inner->updateItem(static_cast<ssize_t>(i), stored[i]);
    }

    ssize_t numberOfCellsInTableView(TableView*) override { return static_cast<ssize_t>(items.size()); }
    // A line is one X cell thick.
    kiln::Size cellSizeForTable(TableView*) override { return X::getCellSize(); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        const Item& line = items.at(static_cast<size_t>(idx));
        auto* inner = dynamic_cast<Line*>(table->dequeueCell());
        if (inner == nullptr) {
            const kiln::Size& cell = X::getCellSize();
            const bool vertical = table->getDirection() == kiln::extension::ScrollView::Direction::VERTICAL;
            inner = vertical
                ? Line::create(kiln::Size(getContentSize().width, cell.height), Horizontal, cellFactory)
                : Line::create(kiln::Size(cell.width, getContentSize().height), Vertical, cellFactory);
            if (inner == nullptr)
                return nullptr;
        }
        inner->setData(line, false);
        inner->getTableView()->setScrollEnabled(false);
        inner->getTableView()->setTouchEnabled(false);
        return inner;
    }

    void tableCellTouched(TableView*, TableViewCell* cell) override
    {
        if (Line* inner = lineCell(cell))
            inner->touchCellAtPoint(touchedPoint());
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override
    {
        if (Line* inner = lineCell(cell))
            inner->highlightCellAtPoint(touchedPoint());
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override
    {
        if (Line* inner = lineCell(cell))
            inner->unhighlightCellAtPoint(touchedPoint());
    }

protected:
    KLSimpleTableView() = default;

    // The cell as an inner list when it shows one of the current lines.
    Line* lineCell(TableViewCell* cell)
    {
        if (cell == nullptr || cell->getIdx() < 0 || cell->getIdx() >= static_cast<ssize_t>(items.size()))
            return nullptr;
        return dynamic_cast<Line*>(cell);
    }

    std::vector<Item> items;
};

} // namespace ostrel
