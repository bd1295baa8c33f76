#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// A marketing-attribution network's tracker, as the attribution manager drives it.
class IMarketingTracker {
public:
    virtual ~IMarketingTracker() = default;
    virtual void setTrackingEnabled(bool enabled) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    // Seconds the network waits for an attribution (only values above 0 are handed on).
    virtual void setAttributionTimeout(int64_t seconds) = 0;
    virtual void setFirstInstall(bool firstInstall) = 0;
    // The key and the value of the network's identifier of this install, sent with the
    // login as "marketing_ids[<key>]"; an empty identifier is not sent.
    virtual std::string getMarketingKey() const { return {}; }
    virtual std::string getMarketingId() const { return {}; }
};

} // namespace ostrel
