#pragma once

#include "features/chat/BVChatMessage.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {
class AttrDictionary;
}

// Names the game data gives to the identifiers a notification payload refers to. Each
// lookup answers "" for an identifier the game data does not hold (or when not set).
struct ChatNameLookup {
    std::function<std::string(int32_t)> collectionName;
    std::function<std::string(int32_t)> tournamentName;
    std::function<std::string(int32_t)> itemName;
};

// The chat manager's builder of system messages from the messaging system's
// notification payloads: one message for the known "type"s (107, 1001..1006), none
// otherwise. Missing fields read as empty text or 0. Main thread (reads the
// localisation table).
std::vector<BVChatMessage> buildSystemChatMessages(
    const ostrel::AttrDictionary& payload, const ChatNameLookup& names);

// The second builder the chat manager registers: it never makes a message.
std::vector<BVChatMessage> buildNoChatMessages(const ostrel::AttrDictionary& payload);
