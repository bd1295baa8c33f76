#pragma once

#include "ostrel/signal/Signal.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class ConnectionManager;

// A chat room as the realtime channel feeds it.
class IChatRoom {
public:
    virtual ~IChatRoom() = default;
    // "alliance" for the alliance room.
    virtual std::string kind() const = 0;
    // The room's entry of the services' "chat" topics.
    virtual void configure(const AttrDictionary& topic) = 0;
    virtual void setMemberCount(int64_t count) = 0;
    // Every event of the room's topic.
    virtual void receive(int type, const AttrDictionary& payload) = 0;
    virtual void setReports(const Attr& reports) = 0;
};

// The rooms the chat service knows, by name.
class IChatRoomRegistry {
public:
    virtual ~IChatRoomRegistry() = default;
    virtual std::shared_ptr<IChatRoom> findRoom(const std::string& name) const = 0;
    virtual std::vector<std::shared_ptr<IChatRoom>> rooms() const = 0;
};

// The chat service's three listeners on the connection manager: the services announced
// at join attach the chat rooms to their subscriptions, events reach the rooms (and the
// ban announcements the service's signals), and a lost session is reported. Main thread.
class ChatServiceHooks {
public:
    explicit ChatServiceHooks(std::shared_ptr<IChatRoomRegistry> rooms);

    void connect(ConnectionManager& manager);
    void disconnect();

    void onServicesReceived(const AttrDictionary& services);
    void onEventReceived(int type, const std::string& topic, const AttrDictionary& payload);

    int64_t getBanEnd() const { return banEnd; }
    int64_t getSpamBanEnd() const { return spamBanEnd; }
    const std::shared_ptr<IChatRoom>& getAllianceRoom() const { return allianceRoom; }

    // Event 307: the end of a chat ban; event 309: the end of a spam ban.
    Signal<int64_t> banned;
    Signal<int64_t> spamBanned;
    // The realtime session was left or lost.
    Signal<bool> disconnected;

    static constexpr int kBanEvent = 307;
    static constexpr int kMembersEvent = 308;
    static constexpr int kSpamBanEvent = 309;

private:
    std::shared_ptr<IChatRoomRegistry> registry;
    ConnectionManager* manager = nullptr;
    std::shared_ptr<IChatRoom> allianceRoom;
    int64_t banEnd = 0;
    int64_t spamBanEnd = 0;
    ScopedSignalConnection servicesConnection;
    ScopedSignalConnection eventsConnection;
    ScopedSignalConnection leftConnection;
};

} // namespace ostrel
