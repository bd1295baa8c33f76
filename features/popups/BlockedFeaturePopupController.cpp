#include "features/popups/BlockedFeaturePopupController.h"

BlockedFeaturePopupController::BlockedFeaturePopupController(std::string title_, std::string description_,
    std::string backgroundName_, std::optional<int32_t> requiredLevel_, std::string name_)
    : title(std::move(title_))
    , name(std::move(name_))
    , description(std::move(description_))
    , backgroundName(std::move(backgroundName_))
    , requiredLevel(requiredLevel_)
{
}
