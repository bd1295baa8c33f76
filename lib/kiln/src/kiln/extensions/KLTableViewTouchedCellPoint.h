#pragma once

// A table view that remembers where the last touch fell: in the touched cell's own space
// when a cell is touched, else in the table's space, so that a delegate's
// tableCellHighlight and tableCellTouched can tell which part of a cell was hit.
// Main thread only.

#include "kiln/extensions/TableView.h"

namespace kiln::extension {

class KLTableViewTouchedCellPoint : public TableView {
public:
    static KLTableViewTouchedCellPoint* create(TableViewDataSource* dataSource, const Size& size);

    const Vec2& getTouchedPoint() const { return _touchedPoint; }
    void setTouchedPoint(const Vec2& point) { _touchedPoint = point; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    KLTableViewTouchedCellPoint() = default;

    // Records the point in the selected cell's space before the delegate hears of the
    // highlight, so that the highlight handler gets the same kind of point as the tap.
    TableViewCell* cellForTouch(Touch* touch) override;

    Vec2 _touchedPoint;
};

} // namespace kiln::extension
