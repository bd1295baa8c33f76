#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// One promoted game as the cross-promotion screens show it.
struct CVCrossPromotionItemConfig {
    int32_t id = 0;
    // The promoted game is on this device already (it is opened, not sold).
    bool installed = false;
    bool isNew = false;
    // Localised asset paths.
    std::string iconImage;
    std::string buttonImage;
    std::string backgroundImage;
    // The game's name, sent with the item's events.
    std::string game;
    // The game's page, opened when it is not installed (http or https only).
    std::string link;
};

// What the cross-promotion screens are built from: the popup's title picture and rows,
// the promoted games in the order shown, and the HUD icon.
struct CVCrossPromotionConfig {
    static constexpr float kDefaultItemAspect = 2.830986f;

    std::string titleImage;
    // Width divided by height of one item picture.
    float itemAspect = kDefaultItemAspect;
    // The rows the popup is sized for.
    int32_t visibleRows = 3;
    std::vector<CVCrossPromotionItemConfig> items;
    // A picture, or a folder holding a skeleton animation (an ".atlas" and a ".skel.bytes").
    std::string iconPath;
    int32_t iconId = 0;
};

// What the cross-promotion popup and icon ask of the cross-promotion service: its
// configuration, and the reports of what the player saw and did. The service decides
// what to track and opens the promoted game or its page. Main thread only.
class ICVCrossPromotion {
public:
    virtual ~ICVCrossPromotion() = default;

    virtual const CVCrossPromotionConfig& getViewConfig() const = 0;
    // The popup came on screen.
    virtual void onPopupShown() = 0;
    // An item's button was pressed. `index` is the item's position in the configuration
    // (the item count for an unknown id); the service calls `completion` once it has
    // handled the action.
    virtual void onItemAction(
        int32_t id, int32_t index, bool notInstalled, bool installed, std::function<void()> completion)
        = 0;
    // An item was seen in the popup's list.
    virtual void onItemImpression(int32_t id, int32_t index) = 0;
    // The popup closed after `timeOnScreen` (the clock hook's units).
    virtual void onPopupClosed(int64_t timeOnScreen) = 0;
    // The HUD icon came on screen.
    virtual void onIconShown() = 0;
};

} // namespace ostrel
