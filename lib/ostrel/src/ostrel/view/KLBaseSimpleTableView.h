#pragma once

// A table view packaged as one node that is its own data source and delegate, so that a
// list screen supplies only its rows and a cell class (KLSimpleTableView<T>). The node
// holds a KLTableViewWithOffsets as its only child. Being itself a table cell, a simple
// table view can be the cell of another one. Owners that handle touches themselves can
// forward points in this node's space to the point operations. Main thread only.

#include "kiln/extensions/TableView.h"

#include <cstdint>
#include <functional>

namespace ostrel {

class KLBaseSimpleTableView : public kiln::extension::TableViewDataSource,
                              public kiln::extension::TableViewDelegate,
                              public kiln::extension::TableViewCell {
public:
    using TableView = kiln::extension::TableView;
    using TableViewCell = kiln::extension::TableViewCell;
    using CellFactory = std::function<TableViewCell*()>;

    // The widget's own numbering, opposite to the scroll view's direction codes.
    enum Direction : uint8_t { Vertical = 0, Horizontal = 1 };

    using TableViewCell::init;
    // Stores the factory, then init.
    bool initWithCellFactory(const kiln::Size& size, int orientation, CellFactory factory);
    // Builds the table view of `size`: orientation 0 vertical and filled top-down, 1
    // horizontal with short content at the left, anything else the table's defaults.
    // Content that fits does not scroll.
    bool init(const kiln::Size& size, int orientation);
    virtual TableView* createTableView(const kiln::Size& size);

    // Point operations, in this node's space. A touch counts only when it ends on the row
    // it began on.
    virtual void touchCellAtPoint(const kiln::Vec2& point);
    virtual void highlightCellAtPoint(const kiln::Vec2& point);
    // Unhighlights the row under the point (not necessarily the highlighted one).
    virtual void unhighlightCellAtPoint(const kiln::Vec2& point);
    void touchEndedAtPoint(const kiln::Vec2& point) { touchCellAtPoint(point); }
    void touchBeganAtPoint(const kiln::Vec2& point) { highlightCellAtPoint(point); }
    void touchMovedAtPoint(const kiln::Vec2& point) { unhighlightCellAtPoint(point); }
    // The row under a point of this node; negative above or left of the content.
    ssize_t indexAtPoint(const kiln::Vec2& point);

    // Limits the visible area to the director's safe area.
    void setVisibleWorldRectToSafeArea();
    TableView* getTableView() const { return tableView; }
    ssize_t getHighlightedIndex() const { return highlightedIndex; }
    ssize_t getTouchedIndex() const { return highlightedIndex; }
    // Called with the table view whenever it scrolls while it has rows.
    void setScrollCallback(std::function<void(kiln::extension::ScrollView*)> callback)
    {
        didScrollCallback = std::move(callback);
    }

    void scrollViewDidScroll(kiln::extension::ScrollView* view) override;
    void scrollViewDidZoom(kiln::extension::ScrollView*) override { }
    void tableCellHighlight(TableView*, TableViewCell*) override { }
    void tableCellUnhighlight(TableView*, TableViewCell*) override { }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { }

protected:
    KLBaseSimpleTableView() = default;
    ~KLBaseSimpleTableView() override = default;

    bool isRow(ssize_t index)
    {
        return index >= 0 && tableView != nullptr && index < numberOfCellsInTableView(tableView);
    }
    // Where the last touch fell, in the touched cell's space (zero without such a table).
    kiln::Vec2 touchedPoint() const;

    TableView* tableView = nullptr;
    ssize_t highlightedIndex = -1;
    CellFactory cellFactory;
};

} // namespace ostrel
