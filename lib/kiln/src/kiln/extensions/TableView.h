#pragma once

// The recycling list of the extension module: a scroll view along one axis whose content
// is a column (or row) of cells supplied by a data source. Only cells that meet the
// visible area exist as nodes; cells that leave it go to a free list that `dequeueCell`
// hands back for reuse. Adds a reload that can keep the offset, animated removal of a
// cell, a centring offset, a drag threshold before scrolling, and touch routing to the
// delegate (highlight, unhighlight, touched). The data source and delegate are not owned.
// Main thread only.

#include "kiln/extensions/ScrollView.h"

#include "kiln/base/Vector.h"

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kiln {
class FiniteTimeAction;
}

namespace kiln::extension {

class TableView;

// A row's node. Its index is -1 while it shows no row.
class TableViewCell : public Node {
public:
    static TableViewCell* create();

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = -1; }

protected:
    TableViewCell() = default;

private:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    // A cell for the row, from the table's free list or new; the table places and adds it.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) { }
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) { }
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) { }
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container = nullptr);
    ~TableView() override;

    bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // The table delegate (the scroll view's own delegate stays this table).
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }
    // Distance in view space a touch must move before the table scrolls.
    void setTouchMoveThreshold(float threshold) { _touchMoveThreshold = threshold; }
    float getTouchMoveThreshold() const { return _touchMoveThreshold; }
    // A change with cells in use reloads the data (offset not kept).
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    // Sends every cell to the free list and fills the view again; with `keepOffset` the
    // content offset from before is restored.
    void reloadData(bool keepOffset = false);
    // The cell showing row `idx`, or null.
    TableViewCell* cellAtIndex(ssize_t idx);
    // Replaces the cell of row `idx` by a fresh one from the data source.
    void updateCellAtIndex(ssize_t idx);
    // The oldest freed cell, autoreleased, or null.
    TableViewCell* dequeueCell();
    // Runs `action` on the cell of row `idx`, then takes it out of the table (it is not
    // reused), moves the following cells up one row and calls `completion`.
    void removeCellAtIndexWithAction(ssize_t idx, FiniteTimeAction* action, std::function<void()> completion);
    void removeCellAtIndex(ssize_t idx, FiniteTimeAction* action, std::function<void()> completion)
    {
        removeCellAtIndexWithAction(idx, action, std::move(completion));
    }
    // The content offset that centres row `idx`, clamped to the scrollable range.
    virtual Vec2 getOffsetToCenterCellAtIndex(ssize_t idx);
    // Whether the touch lies inside the full rectangle of the row under it.
    bool isTouchInsideCell(Touch* touch);

    // Start of every row along the scroll axis, plus the end of the last one.
    const std::vector<float>& getCellPositions() const { return _vCellsPositions; }
    const Vector<TableViewCell*>& getCellsUsed() const { return _cellsUsed; }
    size_t getFreeCellCount() const { return _cellsFreed.size(); }
    TableViewCell* getTouchedCell() const { return _touchedCell; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override { }

protected:
    TableView() = default;

    virtual void _updateCellPositions();
    // The cell a single touch that begins at `touch` selects, or null.
    virtual TableViewCell* cellForTouch(Touch* touch);

    void _updateContentSize();
    ssize_t _indexFromOffset(Vec2 offset);
    ssize_t __indexFromOffset(const Vec2& offset);
    Vec2 _offsetFromIndex(ssize_t idx);
    Vec2 __offsetFromIndex(ssize_t idx);
    void _moveCellOutOfSight(TableViewCell* cell);
    void _setIndexForCell(ssize_t idx, TableViewCell* cell);
    void _addCellIfNecessary(TableViewCell* cell);
    void sortUsedCells();
    bool isCellUsed(TableViewCell* cell) const { return cell != nullptr && _cellsUsed.contains(cell); }
    // Ends an animated removal: `fromAction` when its own action called it.
    void finishRemoval(TableViewCell* cell, bool fromAction);

    struct PendingRemoval {
        std::function<void()> completion;
    };

    TableViewCell* _touchedCell = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::unique_ptr<std::set<ssize_t>> _indices;
    std::vector<float> _vCellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
    float _touchMoveThreshold = 0.0f;
    bool _passedMoveThreshold = false;
    std::map<TableViewCell*, PendingRemoval> _pendingRemovals;
    Vec2 _touchStartPoint;
};

} // namespace kiln::extension
