#include "ostrel/gamefeatures/CommandPopupViewingData.h"

CommandPopupViewingData::CommandPopupViewingData(const std::string& popupName, int32_t value)
    : ostrel::Command("update_popup_viewing_data", false, false)
{
    args.push(popupName);
    args.push(value);
}
