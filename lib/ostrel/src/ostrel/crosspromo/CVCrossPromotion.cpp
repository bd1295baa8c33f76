#include "ostrel/crosspromo/CVCrossPromotion.h"

#include "ostrel/platform/StoreReview.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"

namespace ostrel {

CVCrossPromotion::~CVCrossPromotion()
{
    shutdown();
}

void CVCrossPromotion::setPromotion(std::string xpromoid, int64_t initTs)
{
    context.xpromoid = std::move(xpromoid);
    context.initTs = initTs;
    shown = true;
}

void CVCrossPromotion::trackEvent(const std::string& name, const AttrDictionary& data)
{
    auto tracker = context.tracker.lock();
    if (!tracker || isShutdown())
        return;
    AttrDictionary event(data);
    event.setString("xpromoid", context.xpromoid);
    event.setLong("init_ts", context.initTs);
    tracker->track(name, event);
}

AttrDictionary CVCrossPromotion::itemFields(int32_t id, int32_t index) const
{
    AttrDictionary fields;
    for (const CVCrossPromotionItemConfig& item : viewConfig.items) {
        if (item.id != id)
            continue;
        fields.setLong("id", static_cast<int64_t>(static_cast<uint32_t>(id)));
        fields.setString("xpromo_game", item.game);
        fields.setBool("installed", item.installed);
        break;
    }
    fields.setLong("position", static_cast<int64_t>(static_cast<uint32_t>(index)));
    return fields;
}

AttrDictionary CVCrossPromotion::withItemList() const
{
    auto* list = new AttrList();
    for (size_t i = 0; i < viewConfig.items.size(); ++i)
        list->push(new AttrDictionary(itemFields(viewConfig.items[i].id, static_cast<int32_t>(i))));
    AttrDictionary data;
    data.set("banners", list);
    return data;
}

void CVCrossPromotion::onPopupShown()
{
    trackEvent("cross.popup_impressed", withItemList());
}

void CVCrossPromotion::onItemAction(
    int32_t id, int32_t index, bool notInstalled, bool installed, std::function<void()> completion)
{
    AttrDictionary data = itemFields(id, index);
    data.setBool("urgent", notInstalled);
    trackEvent("cross.banner_clicked", data);
    std::string link;
    for (const CVCrossPromotionItemConfig& item : viewConfig.items)
        if (item.id == id)
            link = item.link;
    if (completion)
        completion();
    // Launching another program is the store's business; here only its page can open.
    if (!installed && !link.empty())
        openUrlInSystemBrowser(link);
}

void CVCrossPromotion::onItemImpression(int32_t id, int32_t index)
{
    trackEvent("cross.banner_impressed", itemFields(id, index));
}

void CVCrossPromotion::onPopupClosed(int64_t timeOnScreen)
{
    AttrDictionary data = withItemList();
    data.setLong("time_displayed", timeOnScreen);
    trackEvent("cross.popup_closed", data);
}

void CVCrossPromotion::onIconShown()
{
    AttrDictionary data;
    data.setLong("id", static_cast<int64_t>(static_cast<uint32_t>(viewConfig.iconId)));
    trackEvent("cross.icon_impressed", data);
}

void CVCrossPromotion::reset()
{
    promotions.clear();
    viewConfig = CVCrossPromotionConfig();
    actionCallback = nullptr;
    shown = false;
    std::weak_ptr<EventTracker> tracker = context.tracker;
    context = TrackingContext();
    context.tracker = std::move(tracker);
}

void CVCrossPromotion::onShutdown()
{
    reset();
    context.tracker.reset();
    registry.cancelAll(false);
}

} // namespace ostrel
