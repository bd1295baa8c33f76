#pragma once

#include "features/levelup/LevelUpUnlockItem.h"

#include "ostrel/view/ViewHelper.h"

#include "kiln/extensions/TableView.h"
#include "kiln/math/Size.h"

#include <functional>
#include <string>

namespace kiln {
class Node;
}

// One cell of the level-up popup's strip of unlocked content
// (ostrel::KLSimpleTableView<LevelUpPopupCellView>): the item's picture or animation in
// "elementSprPHolder", its description, the new and more badges with the count, and the
// old and new maximum dragon levels. Main thread only.
class LevelUpPopupCellView : public kiln::extension::TableViewCell {
public:
    static constexpr const char* kLayout = "KLB/Popups/Levels/LevelUpPopupView/LevelUpPopupCellView.klbi";
    // Makes the animated node of an item whose picture is an animation (a dragon), or null.
    using AnimationFactory = std::function<kiln::Node*(const std::string& name)>;

    // A cell with its layout loaded; null when the layout cannot be read.
    static LevelUpPopupCellView* create();
    static kiln::Size getCellSize() { return kiln::Size(80, 90); }

    bool init() override;
    void setData(const LevelUpUnlockItem& item);

    // Without a factory an animated item shows nothing in the placeholder.
    void setAnimationFactory(AnimationFactory factory) { animationFactory = std::move(factory); }
    kiln::Node* getNode(const std::string& name) const { return viewHelper.getNodeByName(name); }

protected:
    LevelUpPopupCellView() = default;

private:
    ostrel::ViewHelper viewHelper;
    AnimationFactory animationFactory;
};
