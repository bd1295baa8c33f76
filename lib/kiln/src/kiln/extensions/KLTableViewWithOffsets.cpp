#include "kiln/extensions/KLTableViewWithOffsets.h"

#include <algorithm>

namespace kiln::extension {

KLTableViewWithOffsets* KLTableViewWithOffsets::create(TableViewDataSource* dataSource, const Size& size)
{
    auto* table = new KLTableViewWithOffsets();
    if (!table->initWithViewSize(size, nullptr)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    table->_touchedCell = nullptr;
    table->setScrollWhenContentFits(true);
    return table;
}

void KLTableViewWithOffsets::setStartOffset(float offset)
{
    _startOffset = offset;
    _updateCellPositions();
}

void KLTableViewWithOffsets::setEndOffset(float offset)
{
    _endOffset = offset;
    _updateCellPositions();
}

void KLTableViewWithOffsets::_updateCellPositions()
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    _vCellsPositions.resize(static_cast<size_t>(std::max<ssize_t>(count, 0)) + 1, 0.0f);
    if (count <= 0)
        return;
    float current = _startOffset;
    for (ssize_t i = 0; i < count; ++i) {
        _vCellsPositions[static_cast<size_t>(i)] = current;
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, i);
        if (_direction == Direction::HORIZONTAL)
            current += cellSize.width;
        else if (_direction == Direction::VERTICAL)
            current += cellSize.height;
    }
    _vCellsPositions[static_cast<size_t>(count)] = current + _endOffset;
}

Vec2 KLTableViewWithOffsets::getOffsetToCenterCellAtIndex(ssize_t idx)
{
    Vec2 offset = TableView::getOffsetToCenterCellAtIndex(idx);
    if (_direction == Direction::HORIZONTAL)
        offset.x -= _endOffset / 2;
    else
        offset.y -= _endOffset / 2;
    return offset;
}

TableViewCell* KLTableViewWithOffsets::cellForTouch(Touch* touch)
{
    // The start and end space belong to no cell.
    return isTouchInsideCell(touch) ? KLTableViewTouchedCellPoint::cellForTouch(touch) : nullptr;
}

bool KLTableViewWithOffsets::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible())
        return false;
    if (!isTouchInsideCell(touch) && _touchedCell) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, cell);
    }
    return KLTableViewTouchedCellPoint::onTouchBegan(touch, event);
}

} // namespace kiln::extension
