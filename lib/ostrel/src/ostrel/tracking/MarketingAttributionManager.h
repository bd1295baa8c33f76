#pragma once

#include "ostrel/service/Service.h"

#include <cstdint>

namespace ostrel {

// Hands the marketing trackers the player's consent, identity and the attribution
// time-out. Main thread only.
class MarketingAttributionManager : public BaseService<MarketingAttributionManager>, public Service {
public:
    MarketingAttributionManager() = default;
    ~MarketingAttributionManager() override { shutdown(); }

    // Seconds; handed to each tracker only when greater than 0. Zero or negative values
    // are stored as given.
    void setAttributionTimeout(int64_t seconds) { attributionTimeout = seconds; }
    int64_t getAttributionTimeout() const { return attributionTimeout; }

protected:
    void onShutdown() override { }

private:
    int64_t attributionTimeout = 0;
};

} // namespace ostrel
