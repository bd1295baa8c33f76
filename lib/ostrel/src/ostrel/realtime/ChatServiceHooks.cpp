#include "ostrel/realtime/ChatServiceHooks.h"

#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

ChatServiceHooks::ChatServiceHooks(std::shared_ptr<IChatRoomRegistry> rooms)
    : registry(std::move(rooms))
{
}

void ChatServiceHooks::connect(ConnectionManager& manager_)
{
    manager = &manager_;
    servicesConnection = manager->servicesReceived.connect(
        [this](AttrDictionary services) { onServicesReceived(services); });
    eventsConnection
        = manager->eventReceived.connect([this](int type, std::string topic, AttrDictionary payload) {
              onEventReceived(type, topic, payload);
          });
    leftConnection = manager->left.connect([this](bool inForeground) { disconnected.emit(inForeground); });
}

void ChatServiceHooks::disconnect()
{
    servicesConnection.disconnect();
    eventsConnection.disconnect();
    leftConnection.disconnect();
    manager = nullptr;
}

void ChatServiceHooks::onServicesReceived(const AttrDictionary& services)
{
    if (!registry)
        return;
    const AttrDictionary& chat = services.getDictionary("chat");
    for (const Attr* item : chat.getList("topics")) {
        if (!item || item->getType() != AttrType::Dictionary)
            continue;
        const AttrDictionary& topic = item->asDictionary();
        const std::string name = topic.getValue("type").getString();
        std::shared_ptr<IChatRoom> room = registry->findRoom(name);
        if (!room)
            continue;
        if (manager) {
            manager->subscribeTopic(
                name, { topic.getValue("subscription_id").toLong(), topic.getValue("id").getString() });
        }
        room->configure(topic);
        if (room->kind() == "alliance")
            allianceRoom = room;
    }
    banEnd = chat.contains("banEndTimestamp") ? chat.getValue("banEndTimestamp").toLong() : 0;
    spamBanEnd = chat.contains("spamEndTimestamp") ? chat.getValue("spamEndTimestamp").toLong() : 0;
    if (chat.contains("reports")) {
        for (const auto& room : registry->rooms()) {
            if (room)
                room->setReports(chat.get("reports"));
        }
    }
}

void ChatServiceHooks::onEventReceived(int type, const std::string& topic, const AttrDictionary& payload)
{
    std::shared_ptr<IChatRoom> room = registry ? registry->findRoom(topic) : nullptr;
    if (type == kBanEvent) {
        banEnd = payload.getValue("ban_end_time").toLong();
        banned.emit(banEnd);
    } else if (type == kSpamBanEvent) {
        spamBanEnd = payload.getValue("spam_ban_end_time").toLong();
        spamBanned.emit(spamBanEnd);
    } else if (type == kMembersEvent && payload.contains("topic_members") && room) {
        room->setMemberCount(payload.getValue("topic_members").toLong());
    }
    if (room)
        room->receive(type, payload);
}

} // namespace ostrel
