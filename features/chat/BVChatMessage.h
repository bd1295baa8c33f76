#pragma once

#include "ostrel/social/BaseChatMessage.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <optional>
#include <string>

// The game's chat message: the framework's record with the message type and the
// optional trade payload and extra text of some types.
class BVChatMessage : public ostrel::BaseChatMessage {
public:
    static constexpr int32_t kNoType = 9999;

    int32_t type = kNoType;
    std::optional<ostrel::AttrDictionary> tradePayload;
    std::optional<std::string> extraText;
};
