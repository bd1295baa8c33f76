#include "ostrel/view/KLBaseSimpleTableView.h"

#include "kiln/base/Director.h"
#include "kiln/extensions/KLTableViewWithOffsets.h"

#include <cmath>

namespace ostrel {

using kiln::extension::KLTableViewTouchedCellPoint;
using kiln::extension::KLTableViewWithOffsets;
using kiln::extension::ScrollView;

bool KLBaseSimpleTableView::initWithCellFactory(const kiln::Size& size, int orientation, CellFactory factory)
{
    cellFactory = std::move(factory);
    return init(size, orientation);
}

bool KLBaseSimpleTableView::init(const kiln::Size& size, int orientation)
{
    if (!TableViewCell::init())
        return false;
    setContentSize(size);
    tableView = createTableView(size);
    if (tableView == nullptr)
        return false;
    if (orientation == Vertical) {
        tableView->setDirection(ScrollView::Direction::VERTICAL);
        tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    } else if (orientation == Horizontal) {
        tableView->setDirection(ScrollView::Direction::HORIZONTAL);
        tableView->setHorizontalAlignment(0);
    }
    tableView->setScrollWhenContentFits(false);
    tableView->reloadData(false);
    tableView->setDelegate(this);
    addChild(tableView);
    return true;
}

KLBaseSimpleTableView::TableView* KLBaseSimpleTableView::createTableView(const kiln::Size& size)
{
    return KLTableViewWithOffsets::create(this, size);
}

ssize_t KLBaseSimpleTableView::indexAtPoint(const kiln::Vec2& point)
{
    const kiln::Size cell = cellSizeForTable(tableView);
    const bool vertical
        = tableView == nullptr || tableView->getDirection() != ScrollView::Direction::HORIZONTAL;
    const float extent = vertical ? cell.height : cell.width;
    if (extent <= 0)
        return -1;
    const float along = vertical ? getContentSize().height - point.y : point.x;
    // Rounded down, so that a point before the content is negative rather than row 0.
    return static_cast<ssize_t>(std::floor(along / extent));
}

void KLBaseSimpleTableView::highlightCellAtPoint(const kiln::Vec2& point)
{
    const ssize_t index = indexAtPoint(point);
    if (!isRow(index)) {
        highlightedIndex = -1;
        return;
    }
    highlightedIndex = index;
    tableCellHighlight(tableView, tableView->cellAtIndex(index));
}

void KLBaseSimpleTableView::unhighlightCellAtPoint(const kiln::Vec2& point)
{
    const ssize_t index = indexAtPoint(point);
    if (isRow(index))
        tableCellUnhighlight(tableView, tableView->cellAtIndex(index));
}

void KLBaseSimpleTableView::touchCellAtPoint(const kiln::Vec2& point)
{
    const ssize_t index = indexAtPoint(point);
    if (index != highlightedIndex || !isRow(index))
        return;
    highlightedIndex = -1;
    const kiln::Size cell = cellSizeForTable(tableView);
    kiln::Vec2 inCell = point;
    if (tableView->getDirection() == ScrollView::Direction::HORIZONTAL)
        inCell.x -= static_cast<float>(index) * cell.width;
    else
        inCell.y -= static_cast<float>(index) * cell.height;
    if (auto* pointTable = dynamic_cast<KLTableViewTouchedCellPoint*>(tableView))
        pointTable->setTouchedPoint(inCell);
    tableCellTouched(tableView, tableView->cellAtIndex(index));
}

void KLBaseSimpleTableView::setVisibleWorldRectToSafeArea()
{
    if (tableView != nullptr)
        tableView->setVisibleWorldRect(kiln::Director::getInstance()->getSafeAreaRect());
}

void KLBaseSimpleTableView::scrollViewDidScroll(ScrollView* view)
{
    ScrollViewDelegate::scrollViewDidScroll(view);
}

kiln::Vec2 KLBaseSimpleTableView::touchedPoint() const
{
    auto* pointTable = dynamic_cast<KLTableViewTouchedCellPoint*>(tableView);
    return pointTable != nullptr ? pointTable->getTouchedPoint() : kiln::Vec2::ZERO;
}

} // namespace ostrel
