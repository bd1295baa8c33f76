#include "ostrel/crosspromo/CVCrossPromotionPopupController.h"

#include "ostrel/crosspromo/CVCrossPromotionPopupView.h"
#include "ostrel/service/Hooks.h"

#include "kiln/base/Log.h"

namespace ostrel {

namespace {

// The kinds of action the gate tells apart.
struct ItemAction { };
struct ItemSeen { };
struct CloseAction { };

int64_t clockNow()
{
    return hooks::clockHook.tryGet().value_or(0);
}

} // namespace

CVCrossPromotionPopupController::CVCrossPromotionPopupController(
    std::shared_ptr<ICVCrossPromotion> service_, std::string layoutBasePath_)
    : layoutBasePath(std::move(layoutBasePath_))
    , service(std::move(service_))
{
    if (service)
        config = service->getViewConfig();
}

CVCrossPromotionPopupController::~CVCrossPromotionPopupController()
{
    *alive = false;
}

void CVCrossPromotionPopupController::load()
{
    CVCrossPromotionPopupData data;
    data.titleImage = config.titleImage;
    data.itemAspect = config.itemAspect;
    data.visibleRows = config.visibleRows;
    std::weak_ptr<bool> token = alive;
    const auto bind = [this, token](int32_t action, int32_t id) {
        return [this, token, action, id] {
            if (auto live = token.lock(); live && *live)
                onViewAction(action, id);
        };
    };
    for (const CVCrossPromotionItemConfig& item : config.items) {
        CVCrossPromotionItemData itemData;
        itemData.id = item.id;
        itemData.iconImage = item.iconImage;
        itemData.buttonImage = item.buttonImage;
        itemData.backgroundImage = item.backgroundImage;
        itemData.isNew = item.isNew;
        itemData.onAction0 = bind(0, item.id);
        itemData.onAction1 = bind(1, item.id);
        itemData.onAction2 = bind(2, item.id);
        data.items.push_back(std::move(itemData));
    }
    view = CVCrossPromotionPopupView::create(
        layoutBasePath, std::move(data), [this, token](int32_t action, int32_t id) {
            if (auto live = token.lock(); live && *live)
                onViewAction(action, id);
        });
    if (!view)
        kiln::log("CVCrossPromotionPopupController: the popup cannot be shown");
    setView(view);
}

void CVCrossPromotionPopupController::viewDidAppear()
{
    PopupController<void>::viewDidAppear();
    if (!view) {
        close();
        return;
    }
    shownTime = clockNow();
    if (service)
        service->onPopupShown();
}

void CVCrossPromotionPopupController::onBackPressed(bool& handled)
{
    if (handled)
        return;
    handled = true;
    if (!acted)
        onViewAction(kActionClose, 0);
}

void CVCrossPromotionPopupController::onViewAction(int32_t action, int32_t id)
{
    switch (action) {
    case 0:
    case 1:
    case 2:
        if (!gate.accepts<ItemAction>())
            return;
        gate.block<ItemAction>();
        onItemAction(id);
        return;
    case kActionSeen: {
        if (!gate.accepts<ItemSeen>())
            return;
        if (!seen.insert(id).second)
            return;
        if (service)
            service->onItemImpression(id, indexOf(id));
        return;
    }
    case kActionClose:
        if (!gate.accepts<CloseAction>())
            return;
        gate.close();
        if (service)
            service->onPopupClosed(clockNow() - shownTime);
        close();
        return;
    default:
        return;
    }
}

int32_t CVCrossPromotionPopupController::indexOf(int32_t id) const
{
    for (size_t i = 0; i < config.items.size(); ++i)
        if (config.items[i].id == id)
            return static_cast<int32_t>(i);
    return static_cast<int32_t>(config.items.size());
}

void CVCrossPromotionPopupController::onItemAction(int32_t id)
{
    const int32_t index = indexOf(id);
    const bool installed = static_cast<size_t>(index) < config.items.size() && config.items[index].installed;
    if (!installed) {
        acted = true;
        if (view)
            view->showBusy();
    }
    if (!service) {
        onItemActionDone();
        return;
    }
    std::weak_ptr<bool> token = alive;
    service->onItemAction(id, index, !installed, installed, [this, token] {
        if (auto live = token.lock(); live && *live)
            onItemActionDone();
    });
}

void CVCrossPromotionPopupController::onItemActionDone()
{
    // `acted` stays: after an item action the back key no longer closes the popup, its
    // close button does.
    if (view)
        view->hideBusy();
    // Closing keeps the gate shut.
    if (gate.accepts<CloseAction>())
        gate.allow<ItemAction>();
}

} // namespace ostrel
