#include "ostrel/crosspromo/CVCrossPromotion.h"

#include "ostrel/tracking/EventTracker.h"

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

void CVCrossPromotion::reset()
{
    promotions.clear();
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
