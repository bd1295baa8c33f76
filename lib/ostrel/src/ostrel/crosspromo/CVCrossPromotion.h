#pragma once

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
// it: the promotions read from its configuration, its tracking context and its reset.
// Every event it tracks carries the promotion's "xpromoid" and the time it was set up
// ("init_ts"). Main thread only.
class CVCrossPromotion : public BaseService<CVCrossPromotion>, public Service {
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

    // Tracks `name` with the context added, without a callback.
    void trackEvent(const std::string& name, const AttrDictionary& data);
    // Clears the promotions, callbacks, flags and the tracking context.
    void reset();

    const TrackingContext& getContext() const { return context; }
    const std::vector<AttrDictionary>& getPromotions() const { return promotions; }
    bool isShown() const { return shown; }

protected:
    void onShutdown() override;

private:
    TrackingContext context;
    std::vector<AttrDictionary> promotions;
    std::function<void(const std::string&)> actionCallback;
    PetitionRegistry registry;
    bool shown = false;
};

} // namespace ostrel
