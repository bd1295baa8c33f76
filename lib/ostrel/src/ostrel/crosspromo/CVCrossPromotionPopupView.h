#pragma once

#include "ostrel/crosspromo/CVCrossPromotionItemView.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Node.h"
#include "kiln/extensions/TableView.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln::extension {
class CVActivityIndicator;
class KLLayerTouchSwallow;
} // namespace kiln::extension

namespace ostrel {

// What the cross-promotion popup shows.
struct CVCrossPromotionPopupData {
    std::string titleImage;
    // Width divided by height of one item picture.
    float itemAspect = 0.0f;
    // The rows the popup is sized for.
    int32_t visibleRows = 0;
    std::vector<CVCrossPromotionItemData> items;
};

// The sizes of the popup for a screen: room for `visibleRows` rows of pictures 400 wide,
// shrunk along the tighter axis when the popup and its margins do not fit.
struct CVCrossPromotionPopupSizing {
    float tableWidth = 0.0f;
    float rowHeight = 0.0f;
    float popupWidth = 0.0f;
    float popupHeight = 0.0f;

    static CVCrossPromotionPopupSizing compute(
        const kiln::Size& visible, float itemAspect, int32_t visibleRows);
};

// The cross-promotion popup: its layout ("CVCrossPromotion/CVCrossPromotionPopupView.klbi"
// under the base path) with the title picture and a vertical list of the promoted games.
// It reports what happens to its owner as (action, item id): 0, 1 and 2 an item's
// buttons, 3 an item came into sight (on every scroll, for each item whose centre is in
// view), 4 the close button. Main thread only.
class CVCrossPromotionPopupView : public kiln::Node,
                                  public kiln::extension::TableViewDataSource,
                                  public kiln::extension::TableViewDelegate {
public:
    using ActionCallback = std::function<void(int32_t action, int32_t id)>;

    static constexpr int32_t kActionSeen = 3;
    static constexpr int32_t kActionClose = 4;
    static constexpr float kSideMargin = 30.0f;
    static constexpr float kVerticalMargin = 15.0f;
    static constexpr float kPreferredTableWidth = 400.0f;

    // Null when the layout cannot be read.
    static CVCrossPromotionPopupView* create(
        const std::string& basePath, CVCrossPromotionPopupData data, ActionCallback onAction);

    using kiln::Node::init;
    bool init(const std::string& basePath, CVCrossPromotionPopupData data, ActionCallback onAction);

    // The busy look while an item's action runs: a dark touch-swallowing layer and an
    // activity indicator over the popup. Showing twice keeps one overlay.
    void showBusy();
    void hideBusy();
    bool isBusy() const { return busyLayer != nullptr; }

    kiln::Size cellSizeForTable(kiln::extension::TableView* table) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell) override;
    void tableCellUnhighlight(
        kiln::extension::TableView* table, kiln::extension::TableViewCell* cell) override;
    void scrollViewDidScroll(kiln::extension::ScrollView* view) override;

    kiln::extension::TableView* getTableView() const { return tableView; }
    const CVCrossPromotionPopupSizing& getSizing() const { return sizing; }
    const CVCrossPromotionPopupData& getData() const { return data; }
    ViewHelper& getViewHelper() { return viewHelper; }
    kiln::extension::KLLayerTouchSwallow* getBusyLayer() const { return busyLayer; }
    kiln::extension::CVActivityIndicator* getBusyIndicator() const { return busyIndicator; }

protected:
    CVCrossPromotionPopupView() = default;
    ~CVCrossPromotionPopupView() override;

private:
    void layoutTable();
    static CVCrossPromotionItemView* itemViewOf(kiln::extension::TableViewCell* cell);

    ViewHelper viewHelper;
    kiln::extension::TableView* tableView = nullptr;
    CVCrossPromotionPopupData data;
    ActionCallback onAction;
    CVCrossPromotionPopupSizing sizing;
    std::string basePath;
    kiln::extension::KLLayerTouchSwallow* busyLayer = nullptr;
    kiln::extension::CVActivityIndicator* busyIndicator = nullptr;
    bool initialised = false;
};

} // namespace ostrel
