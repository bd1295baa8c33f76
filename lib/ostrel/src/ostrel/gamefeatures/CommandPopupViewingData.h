#pragma once

#include "ostrel/net/Command.h"

#include <cstdint>
#include <string>

// "update_popup_viewing_data": tells the backend how often a popup was viewed. Not
// urgent, not sent while the queue holds, no answer handling.
class CommandPopupViewingData : public ostrel::Command {
public:
    CommandPopupViewingData(const std::string& popupName, int32_t value);
};
