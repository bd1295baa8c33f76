#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// The chat message record the framework's chat rooms exchange; the game's chat message
// derives from it. A plain value: the social framework reads and writes it on the wire.
class BaseChatMessage {
public:
    BaseChatMessage() = default;
    BaseChatMessage(const BaseChatMessage&) = default;
    BaseChatMessage& operator=(const BaseChatMessage&) = default;
    virtual ~BaseChatMessage() = default;

    std::string identifier;
    std::string text;
    int64_t timestamp = 0;
    // Set on messages the client makes itself from notifications.
    bool isSystem = false;
    std::string senderId;
    std::string senderName;
    int64_t roomSequence = 0;
    std::string originType;
    std::string payloadType;
    int32_t senderLevel = 0;
    int32_t senderAvatar = 0;
    int32_t senderRole = 0;
};

} // namespace ostrel
