#include "kiln/extensions/TableView.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Touch.h"

#include <algorithm>

namespace kiln::extension {

TableViewCell* TableViewCell::create()
{
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container)
{
    auto* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

TableView::~TableView()
{
    // A removal still animating must not call back into a destroyed table.
    for (auto& [cell, pending] : _pendingRemovals)
        cell->stopAllActions();
    _pendingRemovals.clear();
}

bool TableView::initWithViewSize(const Size& size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    _indices = std::make_unique<std::set<ssize_t>>();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (_vordering == order)
        return;
    _vordering = order;
    if (!_cellsUsed.empty())
        reloadData(false);
}

void TableView::reloadData(bool keepOffset)
{
    const bool restore = keepOffset && _container != nullptr;
    const Vec2 saved = restore ? getContentOffset() : Vec2::ZERO;
    _oldDirection = Direction::NONE;
    _touchedCell = nullptr;

    // Copies: callbacks may touch the table.
    std::vector<TableViewCell*> used(_cellsUsed.begin(), _cellsUsed.end());
    for (TableViewCell* cell : used) {
        RefPtr<TableViewCell> keep(cell);
        if (auto pending = _pendingRemovals.find(cell); pending != _pendingRemovals.end()) {
            std::function<void()> completion = std::move(pending->second.completion);
            _pendingRemovals.erase(pending);
            cell->stopAllActions();
            if (completion)
                completion();
        }
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container)
            _container->removeChild(cell, true);
    }
    _indices->clear();
    _cellsUsed.clear();
    _isUsedCellsDirty = false;

    _updateCellPositions();
    _updateContentSize();
    if (_dataSource != nullptr && _dataSource->numberOfCellsInTableView(this) > 0)
        scrollViewDidScroll(this);
    if (restore)
        setContentOffset(saved);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    if (_indices->find(idx) == _indices->end())
        return nullptr;
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx)
            return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (idx < 0 || _dataSource == nullptr)
        return;
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (count == 0 || idx > count - 1)
        return;
    if (static_cast<ssize_t>(_vCellsPositions.size()) < count + 1)
        _updateCellPositions();
    if (TableViewCell* old = cellAtIndex(idx))
        _moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (cell == nullptr) {
        log("TableView: the data source gave no cell for row %zd", idx);
        return;
    }
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    cell->retain();
    _cellsFreed.erase(static_cast<size_t>(0));
    cell->autorelease();
    return cell;
}

void TableView::removeCellAtIndexWithAction(
    ssize_t idx, FiniteTimeAction* action, std::function<void()> completion)
{
    if (idx < 0 || _dataSource == nullptr)
        return;
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (count == 0 || idx > count - 1)
        return;
    TableViewCell* cell = cellAtIndex(idx);
    if (cell == nullptr || _pendingRemovals.count(cell) != 0)
        return;
    // Taken out and added again so that it draws above its siblings while it leaves.
    RefPtr<TableViewCell> keep(cell);
    _container->removeChild(cell, false);
    _container->addChild(cell);
    _pendingRemovals[cell] = PendingRemoval { std::move(completion) };
    if (action == nullptr) {
        finishRemoval(cell, false);
        return;
    }
    cell->runAction(
        Sequence::create(action, CallFunc::create([this, cell] { finishRemoval(cell, true); }), nullptr));
}

void TableView::finishRemoval(TableViewCell* cell, bool fromAction)
{
    auto pending = _pendingRemovals.find(cell);
    if (pending == _pendingRemovals.end())
        return;
    RefPtr<TableViewCell> keep(cell);
    if (!fromAction)
        cell->stopAllActions();
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    sortUsedCells();
    const ptrdiff_t position = _cellsUsed.getIndex(cell);
    if (position >= 0)
        _cellsUsed.erase(static_cast<size_t>(position));
    _indices->erase(cell->getIdx());
    cell->removeFromParentAndCleanup(false);
    _updateCellPositions();
    if (position >= 0) {
        for (size_t i = static_cast<size_t>(position); i < _cellsUsed.size(); ++i) {
            TableViewCell* moved = _cellsUsed.at(i);
            _setIndexForCell(moved->getIdx() - 1, moved);
        }
    }
    // The used cells now show other rows: the index set follows them, so that
    // cellAtIndex finds the moved cells under their new rows.
    _indices->clear();
    for (TableViewCell* used : _cellsUsed)
        _indices->insert(used->getIdx());

    pending = _pendingRemovals.find(cell);
    if (pending == _pendingRemovals.end())
        return;
    std::function<void()> completion = std::move(pending->second.completion);
    _pendingRemovals.erase(pending);
    if (completion)
        completion();
}

Vec2 TableView::getOffsetToCenterCellAtIndex(ssize_t idx)
{
    const Vec2 minOffset = minContainerOffset();
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count == 0 || idx < 0 || idx > count - 1 || isContentFitting())
        return minOffset;
    if (_direction == Direction::BOTH)
        return Vec2::ZERO;
    if (static_cast<ssize_t>(_vCellsPositions.size()) < count + 1)
        _updateCellPositions();
    const ssize_t j = _vordering == VerticalFillOrder::BOTTOM_UP ? idx : count - 1 - idx;
    const Size cellSize = _dataSource->tableCellSizeForIndex(this, idx);
    const float start = _vCellsPositions[static_cast<size_t>(j)];
    if (_direction == Direction::HORIZONTAL) {
        const float x = _viewSize.width / 2 - cellSize.width / 2 - start;
        const float low = std::min(minOffset.x, _leftInset);
        const float high = std::max(minOffset.x, _leftInset);
        return Vec2(std::clamp(x, low, high), minOffset.y);
    }
    const float y = _viewSize.height / 2 - cellSize.height / 2 - start;
    const float low = std::min(minOffset.y, _bottomInset);
    const float high = std::max(minOffset.y, _bottomInset);
    return Vec2(minOffset.x, std::clamp(y, low, high));
}

bool TableView::isTouchInsideCell(Touch* touch)
{
    if (touch == nullptr || _dataSource == nullptr)
        return false;
    const Vec2 point = _container->convertTouchToNodeSpace(touch);
    const ssize_t idx = _indexFromOffset(point);
    if (idx == -1)
        return false;
    const Size& content = _container->getContentSize();
    if (_direction == Direction::BOTH)
        return Rect(0, 0, content.width, content.height).containsPoint(point);
    const float start = _vCellsPositions[static_cast<size_t>(idx)];
    const Size cellSize = _dataSource->tableCellSizeForIndex(this, idx);
    if (_direction == Direction::HORIZONTAL)
        return Rect(start, 0, cellSize.width, content.height).containsPoint(point);
    // Rows run from the top under top-down order and from the bottom otherwise.
    const float bottom
        = _vordering == VerticalFillOrder::TOP_DOWN ? content.height - (start + cellSize.height) : start;
    return Rect(0, bottom, content.width, cellSize.height).containsPoint(point);
}

void TableView::_updateCellPositions()
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    _vCellsPositions.resize(static_cast<size_t>(count) + 1, 0.0f);
    if (count <= 0)
        return;
    float current = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        _vCellsPositions[static_cast<size_t>(i)] = current;
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, i);
        current += _direction == Direction::HORIZONTAL ? cellSize.width : cellSize.height;
    }
    _vCellsPositions[static_cast<size_t>(count)] = current;
}

void TableView::_updateContentSize()
{
    Size size = Size::ZERO;
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count > 0) {
        const float end = _vCellsPositions[static_cast<size_t>(count)];
        size = _direction == Direction::HORIZONTAL ? Size(end, _viewSize.height) : Size(_viewSize.width, end);
    }
    setContentSize(size);
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2(maxContainerOffset().x, 0));
        else
            setContentOffset(Vec2(0, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

ssize_t TableView::__indexFromOffset(const Vec2& offset)
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    const float search = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    ssize_t low = 0;
    ssize_t high = std::min<ssize_t>(count, static_cast<ssize_t>(_vCellsPositions.size()) - 1) - 1;
    while (high >= low) {
        const ssize_t index = low + (high - low) / 2;
        const float cellStart = _vCellsPositions[static_cast<size_t>(index)];
        const float cellEnd = _vCellsPositions[static_cast<size_t>(index) + 1];
        if (search >= cellStart && search <= cellEnd)
            return index;
        if (search < cellStart)
            high = index - 1;
        else
            low = index + 1;
    }
    return low <= 0 ? 0 : -1;
}

ssize_t TableView::_indexFromOffset(Vec2 offset)
{
    const ssize_t maxIdx = (_dataSource ? _dataSource->numberOfCellsInTableView(this) : 0) - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = _container->getContentSize().height - offset.y;
    ssize_t index = __indexFromOffset(offset);
    if (index != -1) {
        index = std::max<ssize_t>(0, index);
        if (index > maxIdx)
            index = -1;
    }
    return index;
}

Vec2 TableView::__offsetFromIndex(ssize_t idx)
{
    const float start = _vCellsPositions[static_cast<size_t>(idx)];
    return _direction == Direction::HORIZONTAL ? Vec2(start, 0) : Vec2(0, start);
}

Vec2 TableView::_offsetFromIndex(ssize_t idx)
{
    Vec2 offset = __offsetFromIndex(idx);
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, idx);
        offset.y = _container->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

void TableView::_moveCellOutOfSight(TableViewCell* cell)
{
    if (_pendingRemovals.count(cell) != 0) {
        finishRemoval(cell, false);
        return;
    }
    RefPtr<TableViewCell> keep(cell);
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    _indices->erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::_setIndexForCell(ssize_t idx, TableViewCell* cell)
{
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(_offsetFromIndex(idx));
    cell->setIdx(idx);
}

void TableView::_addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != _container)
        _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices->insert(cell->getIdx());
    _isUsedCellsDirty = true;
}

void TableView::sortUsedCells()
{
    if (!_isUsedCellsDirty)
        return;
    std::stable_sort(_cellsUsed.data().begin(), _cellsUsed.data().end(),
        [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    _isUsedCellsDirty = false;
}

void TableView::scrollViewDidScroll(ScrollView* view)
{
    ScrollViewDelegate::scrollViewDidScroll(view);
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count == 0)
        return;
    // Positions may lag behind a count that grew without a reload.
    if (static_cast<ssize_t>(_vCellsPositions.size()) < count + 1)
        _updateCellPositions();
    sortUsedCells();
    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);

    const ssize_t maxIdx = std::max<ssize_t>(count - 1, 0);
    Vec2 offset = getContentOffset() * -1;
    const float scaleX = _container->getScaleX();
    const float scaleY = _container->getScaleY();
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y += _viewSize.height / scaleY;
    ssize_t startIdx = _indexFromOffset(offset);
    if (startIdx == -1)
        startIdx = count - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= _viewSize.height / scaleY;
    else
        offset.y += _viewSize.height / scaleY;
    offset.x += _viewSize.width / scaleX;
    ssize_t endIdx = _indexFromOffset(offset);
    if (endIdx == -1)
        endIdx = count - 1;

    while (!_cellsUsed.empty()) {
        TableViewCell* cell = _cellsUsed.at(0);
        if (cell->getIdx() >= startIdx)
            break;
        _moveCellOutOfSight(cell);
    }
    while (!_cellsUsed.empty()) {
        TableViewCell* cell = _cellsUsed.back();
        const ssize_t idx = cell->getIdx();
        if (!(idx <= maxIdx && idx > endIdx))
            break;
        _moveCellOutOfSight(cell);
    }
    for (ssize_t i = startIdx; i <= endIdx; ++i) {
        if (_indices->find(i) != _indices->end())
            continue;
        updateCellAtIndex(i);
    }
}

TableViewCell* TableView::cellForTouch(Touch* touch)
{
    const ssize_t index = _indexFromOffset(_container->convertTouchToNodeSpace(touch));
    return index == -1 ? nullptr : cellAtIndex(index);
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible() || !hasVisibleParents())
        return false;
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    _touchStartPoint = convertTouchToNodeSpace(touch);
    _passedMoveThreshold = false;
    // A touch the scroll view did not take gets no end: it must not highlight a cell.
    if (!claimed)
        return false;
    if (_touches.size() == 1) {
        _touchedCell = cellForTouch(touch);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->tableCellHighlight(this, _touchedCell);
    } else if (_touchedCell) {
        if (isCellUsed(_touchedCell) && _tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    if (!_passedMoveThreshold) {
        if (convertTouchToNodeSpace(touch).distance(_touchStartPoint) <= _touchMoveThreshold)
            return;
        _passedMoveThreshold = true;
    }
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        if (isCellUsed(cell) && _tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    _passedMoveThreshold = false;
    if (!isVisible())
        return;
    // The delegate may release the last reference to this table.
    RefPtr<TableView> keep(this);
    if (_touchedCell) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        if (isCellUsed(cell)) {
            Rect box = getBoundingBox();
            if (_parent)
                box.origin = _parent->convertToWorldSpace(box.origin);
            if (box.containsPoint(touch->getLocation()) && _tableViewDelegate) {
                RefPtr<TableViewCell> keepCell(cell);
                _tableViewDelegate->tableCellUnhighlight(this, cell);
                _tableViewDelegate->tableCellTouched(this, cell);
            }
        }
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    _passedMoveThreshold = false;
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell) {
        TableViewCell* cell = _touchedCell;
        _touchedCell = nullptr;
        if (isCellUsed(cell) && _tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

} // namespace kiln::extension
