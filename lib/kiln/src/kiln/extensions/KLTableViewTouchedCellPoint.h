#pragma once

// A table view that remembers where the last touch fell: in the touched cell's own space
// when a cell is touched, else in the table's space, so that a delegate's
// tableCellTouched can tell which part of a cell was hit. Main thread only.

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

    Vec2 _touchedPoint;
};

} // namespace kiln::extension
