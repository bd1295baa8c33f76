// The chat service's hooks on the connection manager, with recording rooms: rooms attach
// to the chat topics announced at join, and events reach them and the ban signals.
#include "ConnectionManagerFixture.h"

#include "ostrel/realtime/ChatServiceHooks.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <map>
#include <string>
#include <vector>

using namespace ostrel;
using brimvale::standin::WampRouter;

namespace {

std::string json(const Attr& attr)
{
    std::string text;
    JsonAttrSerializer().serialize(attr, text);
    return text;
}

class RecordingRoom : public IChatRoom {
public:
    explicit RecordingRoom(std::string kind_)
        : roomKind(std::move(kind_))
    {
    }
    std::string kind() const override { return roomKind; }
    void configure(const AttrDictionary& topic) override { configured.push_back(json(topic)); }
    void setMemberCount(int64_t count) override { members = count; }
    void receive(int type, const AttrDictionary& payload) override
    {
        received.push_back(std::to_string(type) + json(payload));
    }
    void setReports(const Attr& value) override { reports = json(value); }

    std::string roomKind;
    std::vector<std::string> configured;
    std::vector<std::string> received;
    int64_t members = -1;
    std::string reports;
};

class RecordingRooms : public IChatRoomRegistry {
public:
    std::shared_ptr<IChatRoom> findRoom(const std::string& name) const override
    {
        auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    }
    std::vector<std::shared_ptr<IChatRoom>> rooms() const override
    {
        std::vector<std::shared_ptr<IChatRoom>> all;
        for (const auto& [name, room] : byName)
            all.push_back(room);
        return all;
    }

    std::map<std::string, std::shared_ptr<RecordingRoom>> byName;
};

class ChatHooks : public brimvale::test::ConnectionManagerFixture {
protected:
    void SetUp() override
    {
        ConnectionManagerFixture::SetUp();
        global = std::make_shared<RecordingRoom>("global");
        alliance = std::make_shared<RecordingRoom>("alliance");
        registry->byName["global"] = global;
        registry->byName["alliance"] = alliance;
        hooks.banned.connect([this](int64_t end) { bans.push_back(end); });
        hooks.spamBanned.connect([this](int64_t end) { spamBans.push_back(end); });
    }

    std::shared_ptr<RecordingRooms> registry = std::make_shared<RecordingRooms>();
    std::shared_ptr<RecordingRoom> global;
    std::shared_ptr<RecordingRoom> alliance;
    ChatServiceHooks hooks { registry };
    std::vector<int64_t> bans;
    std::vector<int64_t> spamBans;
};

TEST_F(ChatHooks, RoomsAttachToAnnouncedTopicsAndReceiveTheirEvents)
{
    startManager();
    hooks.connect(*manager);
    int disconnects = 0;
    hooks.disconnected.connect([&disconnects](bool) { ++disconnects; });
    ASSERT_TRUE(connectAndJoin());

    EXPECT_EQ(global->configured,
        std::vector<std::string> { R"({"type":"global","id":"chat.global","subscription_id":71})" });
    EXPECT_EQ(alliance->configured.size(), 1u);
    EXPECT_EQ(hooks.getAllianceRoom(), alliance);
    EXPECT_EQ(hooks.getBanEnd(), 1700);
    EXPECT_EQ(hooks.getSpamBanEnd(), 0);
    EXPECT_EQ(global->reports, "[1,2]");
    EXPECT_EQ(alliance->reports, "[1,2]");

    router.inject(R"([36,71,1,{},[],{"type":308,"topic_members":12}])");
    router.inject(R"([36,72,2,{},[],{"type":307,"ban_end_time":99}])");
    router.inject(R"([36,72,3,{},[],{"type":309,"spam_ban_end_time":77}])");
    ASSERT_TRUE(until([this] { return alliance->received.size() == 2 && !global->received.empty(); }));
    EXPECT_EQ(global->members, 12);
    EXPECT_EQ(global->received, std::vector<std::string> { R"(308{"type":308,"topic_members":12})" });
    EXPECT_EQ(bans, std::vector<int64_t> { 99 });
    EXPECT_EQ(spamBans, std::vector<int64_t> { 77 });
    EXPECT_EQ(alliance->members, -1);

    router.dropConnections(WampRouter::DropMode::Abrupt);
    ASSERT_TRUE(until([&disconnects] { return disconnects == 1; }));
}

TEST_F(ChatHooks, EventTable)
{
    struct Row {
        int type;
        const char* topic;
        const char* payload;
        int64_t globalMembers;
        size_t globalReceived;
        size_t bans;
        size_t spamBans;
    };
    const Row rows[] = {
        { 308, "global", R"({"topic_members":5})", 5, 1, 0, 0 },
        { 308, "global", R"({"other":5})", -1, 1, 0, 0 },
        { 308, "nowhere", R"({"topic_members":5})", -1, 0, 0, 0 },
        { 307, "nowhere", R"({"ban_end_time":123})", -1, 0, 1, 0 },
        { 309, "global", R"({"spam_ban_end_time":456})", -1, 1, 0, 1 },
        { 1, "global", R"({"text":"hello"})", -1, 1, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.topic);
        global->members = -1;
        global->received.clear();
        bans.clear();
        spamBans.clear();
        AttrDictionary payload;
        ASSERT_TRUE(JsonAttrParser().parse(row.payload, payload));
        hooks.onEventReceived(row.type, row.topic, payload);
        EXPECT_EQ(global->members, row.globalMembers);
        EXPECT_EQ(global->received.size(), row.globalReceived);
        EXPECT_EQ(bans.size(), row.bans);
        EXPECT_EQ(spamBans.size(), row.spamBans);
    }
    EXPECT_EQ(hooks.getBanEnd(), 123);
    EXPECT_EQ(hooks.getSpamBanEnd(), 456);

    // Services without chat topics attach nothing and clear the ban ends.
    hooks.onServicesReceived(AttrDictionary());
    EXPECT_TRUE(global->configured.empty());
    EXPECT_EQ(hooks.getBanEnd(), 0);
    EXPECT_EQ(global->reports, "");
}

} // namespace
