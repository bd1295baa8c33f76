#pragma once

#include "ostrel/dispatch/SchedulerKey.h"

#include <cstdint>
#include <string>

// The scheduler keys under which an offer's HUD icon is shown and hidden, built from the
// offer's identifier, and the feature names the managers register.
struct OfferSystemScheduleKeys {
    explicit OfferSystemScheduleKeys(int32_t offerId);

    ostrel::SchedulerKey showIcon;
    ostrel::SchedulerKey hideIcon;
};

inline constexpr const char* kOfferSystemFeatureName = "offer_system";
inline constexpr const char* kOfferSystemHubFeatureName = "offer_system_hub";

// The happy-hours layer's key, for the feature's name.
std::string happyHoursSchedulerKey(const std::string& featureName);
