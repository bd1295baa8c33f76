#pragma once

#include "ostrel/mvc/PopupController.h"

#include <cstdint>
#include <optional>
#include <string>

// The popup of a feature that is not available yet: a title, a description and,
// optionally, a background picture and the level that unlocks the feature. Shown by a
// popup queue, which owns it. Main thread.
class BlockedFeaturePopupController : public cvmvc::PopupController<void> {
public:
    static constexpr const char* kPopupId = "blocked_feature_popup";

    BlockedFeaturePopupController(std::string title, std::string description, std::string backgroundName = {},
        std::optional<int32_t> requiredLevel = std::nullopt, std::string name = {});

    const std::string& getTitle() const { return title; }
    const std::string& getDescription() const { return description; }
    const std::string& getBackgroundName() const { return backgroundName; }
    const std::optional<int32_t>& getRequiredLevel() const { return requiredLevel; }
    const std::string& getName() const { return name; }

private:
    std::string title;
    std::string name;
    std::string description;
    std::string backgroundName;
    std::optional<int32_t> requiredLevel;
};
