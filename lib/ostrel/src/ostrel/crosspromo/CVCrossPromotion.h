#pragma once

#include "ostrel/crosspromo/ICVCrossPromotion.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class EventTracker;

// The cross-promotion of the company's other titles, as far as the framework core needs
// it: the promotions read from its configuration, its tracking context and its reset,
// and the side its popup and icon report to. Every event it tracks carries the
// promotion's "xpromoid" and the time it was set up ("init_ts"). Main thread only.
class CVCrossPromotion : public BaseService<CVCrossPromotion>, public Service, public ICVCrossPromotion {
public:
    struct TrackingContext {
        std::string xpromoid;
        int64_t initTs = 0;
        std::weak_ptr<EventTracker> tracker;
    };

    CVCrossPromotion() = default;
    ~CVCrossPromotion() override;

    void setTracker(std::shared_ptr<EventTracker> tracker) { context.tracker = std::move(tracker); }
    // The promotion shown now and when it was set up.
    void setPromotion(std::string xpromoid, int64_t initTs);
    void setPromotions(std::vector<AttrDictionary> value) { promotions = std::move(value); }
    void setActionCallback(std::function<void(const std::string&)> value)
    {
        actionCallback = std::move(value);
    }

    void setViewConfig(CVCrossPromotionConfig value) { viewConfig = std::move(value); }

    // Tracks `name` with the context added, without a callback.
    void trackEvent(const std::string& name, const AttrDictionary& data);

    // The screens' reports, tracked as "cross.popup_impressed", "cross.banner_clicked",
    // "cross.banner_impressed", "cross.popup_closed" and "cross.icon_impressed". An item
    // action then runs the completion and, unless the game is installed, opens the
    // item's link in the browser.
    const CVCrossPromotionConfig& getViewConfig() const override { return viewConfig; }
    void onPopupShown() override;
    void onItemAction(int32_t id, int32_t index, bool notInstalled, bool installed,
        std::function<void()> completion) override;
    void onItemImpression(int32_t id, int32_t index) override;
    void onPopupClosed(int64_t timeOnScreen) override;
    void onIconShown() override;

    // Clears the promotions, callbacks, flags and the tracking context.
    void reset();

    const TrackingContext& getContext() const { return context; }
    const std::vector<AttrDictionary>& getPromotions() const { return promotions; }
    bool isShown() const { return shown; }

protected:
    void onShutdown() override;

private:
    // The item's fields sent with its events ("id", "position", "xpromo_game",
    // "installed"); the position alone for an unknown id.
    AttrDictionary itemFields(int32_t id, int32_t index) const;
    // Every item's fields, in order.
    AttrDictionary withItemList() const;

    TrackingContext context;
    CVCrossPromotionConfig viewConfig;
    std::vector<AttrDictionary> promotions;
    std::function<void(const std::string&)> actionCallback;
    PetitionRegistry registry;
    bool shown = false;
};

} // namespace ostrel
