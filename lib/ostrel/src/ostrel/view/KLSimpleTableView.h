#pragma once

// The typed simple table view: one cell class T per list. T derives from TableViewCell
// and provides a static `create`, a static `getCellSize` (the fixed row size) and
// `setData(const Item&)`, which fills the cell and runs every time the cell is shown for a
// row, new or recycled. It may declare `onTouched`, `onHighlighted` and `onUnhighlighted`
// (each taking the touched point in the cell's space); the list forwards only to those
// declared. Only visible rows have cells; cells are recycled through the table's free
// list. Main thread only.

#include "ostrel/view/KLBaseSimpleTableView.h"
#include "ostrel/view/SimpleTableCellTraits.h"

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

template <class T> class KLSimpleTableView : public KLBaseSimpleTableView {
public:
    using Item = simple_table::ItemOf<T>;

    static KLSimpleTableView* create(const kiln::Size& size, int orientation)
    {
        return make([&](KLSimpleTableView* list) { return list->init(size, orientation); });
    }
    static KLSimpleTableView* create(const kiln::Size& size, int orientation, CellFactory factory)
    {
        return make([&](KLSimpleTableView* list) {
            return list->initWithCellFactory(size, orientation, std::move(factory));
        });
    }

    using KLBaseSimpleTableView::init;
    bool init(const kiln::Size& size, int orientation)
    {
        return initWithCellFactory(
            size, orientation, [] { return static_cast<TableViewCell*>(T::create()); });
    }

    // Replaces the rows and reloads; with `keepOffset` the list stays where it was.
    void setData(std::vector<Item> rows, bool keepOffset = false)
    {
        items = std::move(rows);
        if (tableView != nullptr)
            tableView->reloadData(keepOffset);
    }
    const std::vector<Item>& getItems() const { return items; }
    // Replaces one row's item and refills its cell when the row is shown. Nothing reloads,
    // so the row keeps its size and place until the next setData. An index beyond the
    // items throws std::out_of_range.
    void updateItem(ssize_t index, const Item& item)
    {
        Item& stored = items.at(static_cast<size_t>(index));
        stored = item;
        if (T* cell = getCell(index))
            cell->setData(stored);
    }
    // The cell shown for a row, or null.
    T* getCell(ssize_t index) const
    {
        return tableView != nullptr ? dynamic_cast<T*>(tableView->cellAtIndex(index)) : nullptr;
    }

    ssize_t numberOfCellsInTableView(TableView*) override { return static_cast<ssize_t>(items.size()); }
    kiln::Size cellSizeForTable(TableView*) override { return T::getCellSize(); }
    // The row's own size when T sizes rows by their item, else T's fixed size.
    kiln::Size tableCellSizeForIndex(TableView* table, ssize_t idx) override
    {
        if constexpr (simple_table::HasItemCellSize<T>::value)
            return T::getCellSize(items.at(static_cast<size_t>(idx)));
        else
            return cellSizeForTable(table);
    }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr && cellFactory)
            cell = cellFactory();
        auto* typed = dynamic_cast<T*>(cell);
        if (typed == nullptr)
            return nullptr;
        typed->setData(items.at(static_cast<size_t>(idx)));
        return cell;
    }

    void tableCellTouched(TableView*, TableViewCell* cell) override
    {
        if constexpr (simple_table::HasOnTouched<T>::value) {
            if (T* typed = rowCell(cell))
                typed->onTouched(touchedPoint());
        }
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override
    {
        if constexpr (simple_table::HasOnHighlighted<T>::value) {
            if (T* typed = rowCell(cell))
                typed->onHighlighted(touchedPoint());
        }
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override
    {
        if constexpr (simple_table::HasOnUnhighlighted<T>::value) {
            if (T* typed = rowCell(cell))
                typed->onUnhighlighted(touchedPoint());
        }
    }

protected:
    KLSimpleTableView() = default;

    template <class Init> static KLSimpleTableView* make(Init&& initialise)
    {
        auto* list = new (std::nothrow) KLSimpleTableView();
        if (list == nullptr)
            return nullptr;
        if (!initialise(list)) {
            delete list;
            return nullptr;
        }
        list->autorelease();
        return list;
    }
    // The cell as a T when it shows one of the current rows.
    T* rowCell(TableViewCell* cell)
    {
        if (cell == nullptr || cell->getIdx() < 0 || cell->getIdx() >= static_cast<ssize_t>(items.size()))
            return nullptr;
        return dynamic_cast<T*>(cell);
    }

    std::vector<Item> items;
};

} // namespace ostrel

// Grids: lists whose cells are lists.
#include "ostrel/view/KLSimpleTableGrid.h"
