#pragma once

#include "ostrel/crosspromo/ICVCrossPromotion.h"
#include "ostrel/mvc/PopupController.h"
#include "ostrel/signal/ActionFilter.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace ostrel {

class CVCrossPromotionPopupView;

// Shows the cross-promotion popup in a scene's popup queue and reports to the service
// what the player sees and does there: the popup shown, each item's impression once, an
// item's button, and the time on screen when it closes.
//
// An item action for a game that is not installed shows the busy overlay until the
// service completes the action, and from then on the back key no longer closes the popup
// (its close button does). While an item action runs, further item actions are refused;
// once closing has begun nothing more passes. Main thread only.
class CVCrossPromotionPopupController : public cvmvc::PopupController<void> {
public:
    static constexpr int32_t kActionSeen = 3;
    static constexpr int32_t kActionClose = 4;

    // `layoutBasePath` is the folder of the layouts, with its trailing "/" ("KLB/").
    CVCrossPromotionPopupController(std::shared_ptr<ICVCrossPromotion> service, std::string layoutBasePath);
    ~CVCrossPromotionPopupController() override;

    void load() override;
    void viewDidAppear() override;
    void onBackPressed(bool& handled) override;

    // An action of the view: 0, 1 and 2 an item's buttons, 3 an item seen, 4 close.
    void onViewAction(int32_t action, int32_t id);

    CVCrossPromotionPopupView* getPopupView() const { return view; }
    bool hasActed() const { return acted; }
    int64_t getShownTime() const { return shownTime; }

private:
    // The item's position in the configuration; the item count when it is not there.
    int32_t indexOf(int32_t id) const;
    void onItemAction(int32_t id);
    void onItemActionDone();

    CVCrossPromotionPopupView* view = nullptr;
    ActionFilter<void> gate;
    std::string layoutBasePath;
    CVCrossPromotionConfig config;
    std::shared_ptr<ICVCrossPromotion> service;
    std::set<int32_t> seen;
    int64_t shownTime = 0;
    bool acted = false;
    // Lets a completion that arrives after the popup is gone do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace ostrel
