#pragma once

#include "ostrel/view/ViewHelper.h"

#include "kiln/extensions/TableView.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kiln {
class Sprite;
}

namespace ostrel {

// One promoted game in the cross-promotion popup's list.
struct CVCrossPromotionItemData {
    int32_t id = 0;
    std::string iconImage;
    std::string buttonImage;
    std::string backgroundImage;
    bool isNew = false;
    // The item's button actions 0, 1 and 2; the first is its download action.
    std::function<void()> onAction0;
    std::function<void()> onAction1;
    std::function<void()> onAction2;
};

// The row of one promoted game: its layout ("CVCrossPromotion/CVCrossPromotionItemView.klbi"
// under the base path) with a background, an icon, a "new" flag and a download button
// whose picture comes from the item. A picture that cannot be read leaves its place
// empty. Main thread only.
class CVCrossPromotionItemView : public kiln::extension::TableViewCell {
public:
    // Tags of the item view inside its table cell and of the button's picture holder.
    static constexpr int kCellTag = 12345;
    static constexpr int kButtonImageTag = 5678;

    static CVCrossPromotionItemView* create(const kiln::Size& size, const std::string& basePath);

    using kiln::Node::init;
    bool init(const kiln::Size& size, const std::string& basePath);
    void setItem(const CVCrossPromotionItemData& data);
    const CVCrossPromotionItemData& getItem() const { return item; }

    // The pressed look of the row, on its background only: grey after a short delay,
    // white again at once.
    void highlight();
    void unhighlight();
    // Runs the download action when the item has one.
    void download();

    kiln::Sprite* getBackgroundSprite() const { return background; }
    ViewHelper& getViewHelper() { return viewHelper; }

protected:
    CVCrossPromotionItemView() = default;
    ~CVCrossPromotionItemView() override;

private:
    kiln::Size cellSize;
    ViewHelper viewHelper;
    CVCrossPromotionItemData item;
    kiln::Sprite* background = nullptr;
};

} // namespace ostrel
