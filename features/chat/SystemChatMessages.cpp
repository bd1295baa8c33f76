#include "features/chat/SystemChatMessages.h"

#include "ostrel/localization/LocalizedString.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include <string>

namespace {

std::string stringOf(const ostrel::AttrDictionary& payload, const char* key)
{
    return payload.getValue(key).toString();
}

std::string decimalOf(const ostrel::AttrDictionary& payload, const char* key)
{
    return std::to_string(payload.getValue(key).toLong());
}

std::string nameOf(
    const std::function<std::string(int32_t)>& lookup, const ostrel::AttrDictionary& payload, const char* key)
{
    return lookup ? lookup(payload.getValue(key).toInt()) : std::string();
}

} // namespace

std::vector<BVChatMessage> buildSystemChatMessages(
    const ostrel::AttrDictionary& payload, const ChatNameLookup& names)
{
    const int32_t type = payload.getValue("type").toInt();
    std::string text;
    switch (type) {
    case 107:
        text = ostrel::LocalizedString("tid_chat_notification_application_declined").str();
        break;
    case 1001:
        text = ostrel::LocalizedString("tid_chat_notification_collection_completed")
                   .format(stringOf(payload, "user_name"),
                       nameOf(names.collectionName, payload, "collection_id"));
        break;
    case 1002:
        text = ostrel::LocalizedString("tid_chat_notification_level_up")
                   .format(stringOf(payload, "user_name"), decimalOf(payload, "level"));
        break;
    case 1003:
        text = ostrel::LocalizedString("tid_chat_notification_obtained_dragons")
                   .format(stringOf(payload, "user_name"), decimalOf(payload, "dragon_amount"));
        break;
    case 1004:
        text = ostrel::LocalizedString("tid_chat_notification_league_completed")
                   .format(stringOf(payload, "user_name"), decimalOf(payload, "league_number"));
        break;
    case 1005:
        text = ostrel::LocalizedString("tid_chat_notification_tournament_completed")
                   .format(stringOf(payload, "user_name"),
                       nameOf(names.tournamentName, payload, "tournament_id"));
        break;
    case 1006:
        text = ostrel::LocalizedString("tid_chat_notification_obtained_special_dragon")
                   .format(stringOf(payload, "user_name"), nameOf(names.itemName, payload, "dragon_id"));
        break;
    default:
        return {};
    }
    BVChatMessage message;
    message.type = type;
    message.isSystem = true;
    message.text = std::move(text);
    return { std::move(message) };
}

std::vector<BVChatMessage> buildNoChatMessages(const ostrel::AttrDictionary&)
{
    return {};
}
