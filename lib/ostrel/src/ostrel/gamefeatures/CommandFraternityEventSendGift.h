#pragma once

#include "ostrel/net/Command.h"

#include <cstdint>
#include <memory>

// "fraternity_event_send_gift": sends a gift of the fraternity event. Not urgent, not
// sent while the queue holds, no answer handling.
class CommandFraternityEventSendGift : public ostrel::Command {
public:
    CommandFraternityEventSendGift(bool flag, int32_t value);
};

namespace FraternityEventCommands {
std::unique_ptr<ostrel::Command> sendFraternityEventSendGift(bool flag, int32_t value);
} // namespace FraternityEventCommands
