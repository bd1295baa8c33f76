#include "kiln/extensions/KLTableViewTouchedCellPoint.h"

#include "kiln/base/Touch.h"

namespace kiln::extension {

KLTableViewTouchedCellPoint* KLTableViewTouchedCellPoint::create(
    TableViewDataSource* dataSource, const Size& size)
{
    auto* table = new KLTableViewTouchedCellPoint();
    if (!table->initWithViewSize(size, nullptr)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    table->_touchedCell = nullptr;
    return table;
}

bool KLTableViewTouchedCellPoint::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible())
        return false;
    _touchedPoint = convertTouchToNodeSpace(touch);
    const bool claimed = TableView::onTouchBegan(touch, event);
    if (_touches.size() == 1 && _touchedCell)
        _touchedPoint = _touchedCell->convertTouchToNodeSpace(touch);
    return claimed;
}

TableViewCell* KLTableViewTouchedCellPoint::cellForTouch(Touch* touch)
{
    TableViewCell* cell = TableView::cellForTouch(touch);
    if (cell != nullptr)
        _touchedPoint = cell->convertTouchToNodeSpace(touch);
    return cell;
}

void KLTableViewTouchedCellPoint::onTouchEnded(Touch* touch, Event* event)
{
    if (_touchedCell)
        _touchedPoint = _touchedCell->convertTouchToNodeSpace(touch);
    TableView::onTouchEnded(touch, event);
}

} // namespace kiln::extension
