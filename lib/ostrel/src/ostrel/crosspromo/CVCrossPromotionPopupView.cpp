#include "ostrel/crosspromo/CVCrossPromotionPopupView.h"

#include "ostrel/crosspromo/ICVCrossPromotion.h"
#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

using kiln::extension::ScrollView;
using kiln::extension::TableView;
using kiln::extension::TableViewCell;

namespace {

// Room above the table for the title, below the top edge of the popup.
constexpr float kTableTop = 40.0f;
constexpr float kBusyOpacityFactor = 190.0f / 255.0f;
constexpr int kBusyIndicatorLook = 1;

} // namespace

CVCrossPromotionPopupSizing CVCrossPromotionPopupSizing::compute(
    const kiln::Size& visible, float itemAspect, int32_t visibleRows)
{
    if (!(itemAspect > 0.0f) || !std::isfinite(itemAspect))
        itemAspect = CVCrossPromotionConfig::kDefaultItemAspect;
    const int32_t rows = std::max(visibleRows, 1);

    float width = CVCrossPromotionPopupView::kPreferredTableWidth;
    const float pictureHeight = width / itemAspect;
    CVCrossPromotionPopupSizing sizing;
    sizing.rowHeight = pictureHeight + 3;
    const auto finish = [&] {
        width = std::max(width, 0.0f);
        sizing.rowHeight = std::max(sizing.rowHeight, 0.0f);
        sizing.tableWidth = width + 1;
        sizing.popupWidth = width + 35;
        sizing.popupHeight = static_cast<float>(rows) * sizing.rowHeight + 48;
    };
    finish();

    const float roomX = visible.width - (2 * CVCrossPromotionPopupView::kSideMargin + sizing.popupWidth);
    const float roomY
        = visible.height - (2 * CVCrossPromotionPopupView::kVerticalMargin + sizing.popupHeight);
    if (roomX >= 0 && roomY >= 0)
        return sizing;
    if (roomX < roomY) {
        width = CVCrossPromotionPopupView::kPreferredTableWidth + roomX;
        sizing.rowHeight = width / itemAspect + 3;
    } else {
        // The shortfall is shared by the rows, so that the popup just fits.
        sizing.rowHeight = pictureHeight + roomY / static_cast<float>(rows) + 3;
        width = itemAspect * sizing.rowHeight;
    }
    finish();
    return sizing;
}

CVCrossPromotionPopupView* CVCrossPromotionPopupView::create(
    const std::string& basePath, CVCrossPromotionPopupData data, ActionCallback onAction)
{
    auto* view = new CVCrossPromotionPopupView();
    if (!view->init(basePath, std::move(data), std::move(onAction))) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

CVCrossPromotionPopupView::~CVCrossPromotionPopupView()
{
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
        tableView->release();
    }
    if (busyLayer)
        busyLayer->release();
    if (busyIndicator)
        busyIndicator->release();
}

bool CVCrossPromotionPopupView::init(
    const std::string& basePath_, CVCrossPromotionPopupData data_, ActionCallback onAction_)
{
    if (!kiln::Node::init())
        return false;
    basePath = basePath_;
    data = std::move(data_);
    onAction = std::move(onAction_);
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Size visible = director->getVisibleSize();
    sizing = CVCrossPromotionPopupSizing::compute(visible, data.itemAspect, data.visibleRows);
    const kiln::Size popupSize(sizing.popupWidth, sizing.popupHeight);

    viewHelper.addSimpleSelector("onClose", [this] {
        if (onAction)
            onAction(kActionClose, 0);
    });
    const std::string layout = basePath + "CVCrossPromotion/CVCrossPromotionPopupView.klbi";
    if (!viewHelper.loadLayout(this, layout, popupSize)) {
        kiln::log("CVCrossPromotionPopupView: cannot read %s", layout.c_str());
        return false;
    }

    layoutTable();
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(popupSize);
    setPosition(director->getVisibleOrigin() + kiln::Vec2(visible.width / 2, visible.height / 2));
    if (kiln::Node* activity = viewHelper.getNodeByName("activityLayer"))
        activity->setContentSize(popupSize);
    if (kiln::Node* title = viewHelper.getNodeByName("localizedTitle"); title && !data.titleImage.empty()) {
        if (kiln::Sprite* picture = kiln::Sprite::create(data.titleImage))
            addChildScaledToFit(picture, title, SCALE_FIT);
    }
    initialised = true;
    if (tableView)
        tableView->reloadData();
    return true;
}

void CVCrossPromotionPopupView::layoutTable()
{
    const float tableHeight = static_cast<float>(std::max(data.visibleRows, 1)) * sizing.rowHeight;
    if (kiln::Node* tableNode = viewHelper.getNodeByName("tableNode")) {
        tableNode->setContentSize(kiln::Size(sizing.popupWidth, tableHeight));
        tableNode->setPositionY(sizing.popupHeight - kTableTop);
    }
    kiln::Node* placeholder = viewHelper.getNodeByName("tablePlaceholder");
    if (!placeholder)
        return;
    const kiln::Size placeholderSize(sizing.tableWidth, tableHeight * 0.99f);
    placeholder->setContentSize(placeholderSize);
    placeholder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    if (kiln::Node* parent = placeholder->getParent())
        placeholder->setPosition(
            kiln::Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2));

    // The decorations frame the table's top and bottom edges, wherever they sit.
    const auto frameEdge = [&](const char* name, float edgeY) {
        kiln::Node* decoration = viewHelper.getNodeByName(name);
        if (!decoration)
            return;
        decoration->setContentSize(kiln::Size(sizing.tableWidth + 6, decoration->getContentSize().height));
        kiln::Node* parent = decoration->getParent();
        const kiln::Vec2 edge(placeholderSize.width / 2, edgeY);
        decoration->setPosition(parent ? convertPointBetweenNodes(placeholder, parent, edge) : edge);
    };
    frameEdge("topTableDecoration", placeholderSize.height);
    frameEdge("bottomTableDecoration", 0.0f);

    tableView = TableView::create(this, placeholderSize);
    tableView->retain();
    tableView->setDirection(ScrollView::Direction::VERTICAL);
    tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    tableView->setDelegate(this);
    placeholder->addChild(tableView);
}

kiln::Size CVCrossPromotionPopupView::cellSizeForTable(TableView*)
{
    return kiln::Size(sizing.tableWidth, sizing.rowHeight);
}

ssize_t CVCrossPromotionPopupView::numberOfCellsInTableView(TableView*)
{
    return static_cast<ssize_t>(data.items.size());
}

TableViewCell* CVCrossPromotionPopupView::tableCellAtIndex(TableView* table, ssize_t idx)
{
    TableViewCell* cell = table->dequeueCell();
    CVCrossPromotionItemView* itemView = itemViewOf(cell);
    if (!cell || !itemView) {
        cell = TableViewCell::create();
        itemView = CVCrossPromotionItemView::create(cellSizeForTable(table), basePath);
        itemView->setTag(CVCrossPromotionItemView::kCellTag);
        cell->addChild(itemView);
    }
    if (idx >= 0 && static_cast<size_t>(idx) < data.items.size())
        itemView->setItem(data.items[static_cast<size_t>(idx)]);
    return cell;
}

CVCrossPromotionItemView* CVCrossPromotionPopupView::itemViewOf(TableViewCell* cell)
{
    if (!cell)
        return nullptr;
    return dynamic_cast<CVCrossPromotionItemView*>(cell->getChildByTag(CVCrossPromotionItemView::kCellTag));
}

void CVCrossPromotionPopupView::tableCellTouched(TableView*, TableViewCell* cell)
{
    if (CVCrossPromotionItemView* itemView = itemViewOf(cell))
        itemView->download();
}

void CVCrossPromotionPopupView::tableCellHighlight(TableView*, TableViewCell* cell)
{
    if (CVCrossPromotionItemView* itemView = itemViewOf(cell))
        itemView->highlight();
}

void CVCrossPromotionPopupView::tableCellUnhighlight(TableView*, TableViewCell* cell)
{
    if (CVCrossPromotionItemView* itemView = itemViewOf(cell))
        itemView->unhighlight();
}

void CVCrossPromotionPopupView::scrollViewDidScroll(ScrollView* view)
{
    if (!initialised || !onAction || !view)
        return;
    // The visible window measured from the top of the content, which the table fills
    // top-down.
    const float contentHeight = view->getContainer()->getContentSize().height;
    const float offsetY = view->getContentOffset().y;
    const float windowTop = contentHeight + offsetY - view->getViewSize().height;
    const float windowBottom = contentHeight + offsetY;
    // A copy: the owner may change what the view shows while being told.
    const std::vector<CVCrossPromotionItemData> items = data.items;
    for (size_t i = 0; i < items.size(); ++i) {
        const float centre = static_cast<float>(i) * sizing.rowHeight + sizing.rowHeight / 2;
        if (centre >= windowTop && centre <= windowBottom)
            onAction(kActionSeen, items[i].id);
    }
}

void CVCrossPromotionPopupView::showBusy()
{
    kiln::Node* activity = viewHelper.getNodeByName("activityLayer");
    if (!activity || busyLayer)
        return;
    const kiln::Vec2 centre(sizing.popupWidth / 2, sizing.popupHeight / 2);
    busyLayer = kiln::extension::KLLayerTouchSwallow::create();
    busyLayer->retain();
    busyLayer->setOpacityFactor(kBusyOpacityFactor);
    busyLayer->setIgnoreAnchorPointForPosition(false);
    busyLayer->setPosition(centre);
    activity->addChild(busyLayer);
    busyIndicator = kiln::extension::CVActivityIndicator::create(kBusyIndicatorLook);
    if (busyIndicator) {
        busyIndicator->retain();
        activity->addChild(busyIndicator);
        busyIndicator->setPosition(centre);
        busyIndicator->setVisible(true);
    }
}

void CVCrossPromotionPopupView::hideBusy()
{
    if (busyLayer) {
        busyLayer->removeFromParent();
        busyLayer->release();
        busyLayer = nullptr;
    }
    if (busyIndicator) {
        busyIndicator->removeFromParent();
        busyIndicator->release();
        busyIndicator = nullptr;
    }
}

} // namespace ostrel
