// The framework's friends service on a connection manager that talks to the loopback
// router: it follows joins, losses and events, and stops following at shutdown.
#include "../realtime/ConnectionManagerFixture.h"

#include "ostrel/social/FriendsManager.h"
#include "ostrel/util/AttrValue.h"

#include <string>
#include <vector>

namespace {

using brimvale::standin::WampRouter;

class AllianceRecords : public brimvale::test::ConnectionManagerFixture { };

TEST_F(AllianceRecords, FriendsManagerFollowsTheRealtimeChannel)
{
    startManager();
    ostrel::FriendsManager friends;
    std::vector<std::string> log;
    friends.onlineChanged.connect([&](bool online) { log.push_back(online ? "online" : "offline"); });
    friends.eventReceived.connect([&](int type, std::string topic, ostrel::AttrDictionary payload) {
        log.push_back(std::to_string(type) + ":" + topic + ":" + payload.getValue("user").getString());
    });
    friends.setConnectionManager(manager);
    EXPECT_FALSE(friends.isOnline());

    ASSERT_TRUE(connectAndJoin());
    EXPECT_TRUE(friends.isOnline());
    manager->subscribeTopic("friends", { 71, "chat.global" });
    router.inject(R"([36,71,1,{},[],{"type":500,"user":"u7"}])");
    ASSERT_TRUE(until([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string> { "online", "500:friends:u7" }));

    // A service wired while a session is joined starts online.
    ostrel::FriendsManager late;
    late.setConnectionManager(manager);
    EXPECT_TRUE(late.isOnline());

    router.dropConnections(WampRouter::DropMode::Abrupt);
    ASSERT_TRUE(until([&] { return !friends.isOnline() && !late.isOnline(); }));
    EXPECT_EQ(log.back(), "offline");
    ASSERT_TRUE(until([this] { return isJoined(); }, std::chrono::milliseconds(10000)));
    EXPECT_TRUE(friends.isOnline());

    // Shutting the service down shuts the channel it holds down and stops following it.
    log.clear();
    friends.shutdown();
    EXPECT_TRUE(manager->isShutdown());
    manager->eventReceived.emit(500, "friends", ostrel::AttrDictionary());
    manager->joined.emit();
    EXPECT_TRUE(log.empty());
    friends.setConnectionManager(manager);
    manager->joined.emit();
    EXPECT_TRUE(log.empty()) << "a service that was shut down follows nothing";
}

} // namespace
