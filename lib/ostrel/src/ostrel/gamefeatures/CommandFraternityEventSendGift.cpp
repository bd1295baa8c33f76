#include "ostrel/gamefeatures/CommandFraternityEventSendGift.h"

CommandFraternityEventSendGift::CommandFraternityEventSendGift(bool flag, int32_t value)
    : ostrel::Command("fraternity_event_send_gift", false, false)
{
    args.push(flag);
    args.push(value);
}

namespace FraternityEventCommands {
std::unique_ptr<ostrel::Command> sendFraternityEventSendGift(bool flag, int32_t value)
{
    return std::make_unique<CommandFraternityEventSendGift>(flag, value);
}
} // namespace FraternityEventCommands
