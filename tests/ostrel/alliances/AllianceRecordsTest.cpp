#include "ostrel/alliances/AlliancesDataFactory.h"
#include "ostrel/alliances/AlliancesRankManager.h"
#include "ostrel/alliances/AlliancesService.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> keysOf(const ostrel::AttrDictionary& dictionary)
{
    std::vector<std::string> keys;
    for (const auto& entry : dictionary)
        keys.push_back(entry.first);
    return keys;
}

// A game factory that adds one field through the create/edit hook and counts copies.
class GameFactory : public ostrel::AlliancesDataFactory {
public:
    mutable int copies = 0;

protected:
    void addEditFields(const ostrel::AllianceBasicData*, const ostrel::AllianceBasicData&,
        ostrel::AttrDictionary& out) const override
    {
        out.setInt("minLevel", 5);
    }
    void copyFields(ostrel::AllianceBasicData&, const ostrel::AllianceBasicData&) const override { ++copies; }
};

} // namespace

TEST(AllianceRecords, CreateAndEditCarryOnlyChangedFields)
{
    ostrel::AlliancesDataFactory factory;
    ostrel::AllianceBasicData created;
    created.name = "A";
    created.type = 0;
    created.avatar = 3;
    created.minimumScore = 0;
    const auto create = factory.buildCreateRequest(created);
    EXPECT_EQ(keysOf(create), (std::vector<std::string> { "name", "minimum_score", "type", "avatar" }));
    EXPECT_EQ(create.getValue("name").getString(), "A");
    EXPECT_EQ(create.getValue("minimum_score").toInt(), 0);
    EXPECT_EQ(create.getValue("type").toInt(), 0);
    EXPECT_EQ(create.getValue("avatar").toInt(), 3);

    ostrel::AllianceBasicData edited = created;
    edited.welcomeMessage = "Welcome!";
    const auto edit = factory.buildEditRequest(&created, edited);
    EXPECT_EQ(keysOf(edit), (std::vector<std::string> { "welcome_message" }));
    EXPECT_EQ(edit.getValue("welcome_message").getString(), "Welcome!");
    EXPECT_TRUE(factory.buildEditRequest(&created, created).empty());

    edited.description = "d";
    edited.avatar = 4;
    EXPECT_EQ(keysOf(factory.buildEditRequest(&created, edited)),
        (std::vector<std::string> { "description", "welcome_message", "avatar" }));

    // The subclass's hook adds its fields after the basic ones, also to an edit with no change.
    GameFactory game;
    EXPECT_EQ(keysOf(game.buildEditRequest(&created, created)), (std::vector<std::string> { "minLevel" }));
    const auto search = game.buildSearchRequest("drag");
    EXPECT_EQ(keysOf(search), (std::vector<std::string> { "filter_name" }));
    EXPECT_EQ(search.getValue("filter_name").getString(), "drag");
}

TEST(AllianceRecords, CopyLeavesTheWelcomeMessage)
{
    GameFactory factory;
    ostrel::AllianceBasicData source;
    source.name = "Sky";
    source.description = "desc";
    source.welcomeMessage = "hi";
    source.minimumScore = 100;
    source.type = 1;
    source.avatar = 7;
    ostrel::AllianceBasicData target;
    target.welcomeMessage = "kept";
    factory.copyBasicData(target, source);
    EXPECT_EQ(target.name, "Sky");
    EXPECT_EQ(target.description, "desc");
    EXPECT_EQ(target.minimumScore, 100);
    EXPECT_EQ(target.type, 1);
    EXPECT_EQ(target.avatar, 7);
    EXPECT_EQ(target.welcomeMessage, "kept");
    EXPECT_EQ(factory.copies, 1);
}

TEST(AllianceRecords, DemotionByRole)
{
    ostrel::DefaultAlliancesRankManager ranks;
    ranks.setRole("lead", 0);
    ranks.setRole("colead", 1);
    ranks.setRole("soldier", 2);
    const std::pair<const char*, int32_t> cases[]
        = { { "lead", 1 }, { "colead", 2 }, { "soldier", 2 }, { "stranger", 2 } };
    for (const auto& [user, expected] : cases) {
        ostrel::SocialFrameworkPlayer member({ user, user, 1, 0 });
        EXPECT_EQ(ranks.demotedRole(member), expected) << user;
    }
    EXPECT_EQ(ostrel::AlliancesRankManager::roleTextKey(0), "socialFramework.AlliancesLead");
    EXPECT_EQ(ostrel::AlliancesRankManager::roleTextKey(1), "socialFramework.AlliancesColead");
    EXPECT_EQ(ostrel::AlliancesRankManager::roleTextKey(2), "socialFramework.AlliancesSoldier");
}

TEST(AllianceRecords, ApplyRebuildsRecordAndRefreshesLocalMember)
{
    // The application's start-up installs the hooks the service reads.
    ostrel::hooks::userId.install([] { return std::string("42"); });
    ostrel::hooks::playerName.install([] { return std::string("Rin"); });
    ostrel::hooks::playerLevel.install([] { return 17; });
    {
        ostrel::AlliancesService service(std::make_shared<ostrel::AlliancesDataFactory>());
        service.getLocalMember().getBasicData().score = 900;
        int changes = 0;
        std::string seenName;
        ostrel::ScopedSignalConnection connection
            = service.allianceChangedSignal.connect([&](const ostrel::AttrDictionary& data) {
                  ++changes;
                  seenName = data.getValue("name").getString();
              });
        ostrel::AttrDictionary answer;
        answer.setString("name", "Sky");
        answer.setInt("avatar", 2);
        answer.setInt("minimum_score", 50);
        service.applyAlliance(answer);
        ASSERT_NE(service.getAlliance(), nullptr);
        EXPECT_EQ(service.getAlliance()->name, "Sky");
        EXPECT_EQ(service.getAlliance()->avatar, 2);
        EXPECT_EQ(service.getAlliance()->minimumScore, 50);
        const auto& me = service.getLocalMember().getBasicData();
        EXPECT_EQ(me.userId, "42");
        EXPECT_EQ(me.name, "Rin");
        EXPECT_EQ(me.level, 17);
        EXPECT_EQ(me.score, 900);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(seenName, "Sky");
    }
    ostrel::hooks::userId.uninstall();
    ostrel::hooks::playerName.uninstall();
    ostrel::hooks::playerLevel.uninstall();

    std::vector<ostrel::SocialFrameworkPlayer> members { ostrel::SocialFrameworkPlayer({ "1", "a", 1, 10 }),
        ostrel::SocialFrameworkPlayer({ "2", "b", 1, 32 }) };
    EXPECT_EQ(ostrel::totalMemberScore(members), 42);
    EXPECT_EQ(ostrel::memberUserId(members[1]), "2");
}

// The service's forwards: to change listeners, to the optional delegate, and the end of
// an update (flag cleared, owner told "update" for the alliance, delegate told last).
TEST(AllianceRecords, ServiceForwards)
{
    struct Delegate : ostrel::IAlliancesServiceDelegate {
        std::vector<std::string>* log = nullptr;
        void onAllianceAnswer(ostrel::Petition&, const ostrel::AttrDictionary& answer) override
        {
            log->push_back("answer:" + answer.getValue("id").getString());
        }
        void onAllianceUpdated(const ostrel::AttrDictionary& context) override
        {
            log->push_back("updated:" + context.getValue("reason").getString());
        }
    };
    ostrel::AlliancesService service(nullptr, {});
    std::vector<std::string> log;
    ostrel::ScopedSignalConnection changes
        = service.connectAllianceChanged([&](const ostrel::AttrDictionary& data) {
              log.push_back("changed:" + data.getValue("name").getString());
          });
    service.setRecordOwner([&](const std::string& event, const ostrel::AllianceBasicData* record) {
        log.push_back(event + ":" + (record ? record->name : std::string("none")));
    });
    ostrel::AttrDictionary answer;
    answer.setString("id", "a1");
    answer.setString("name", "Sky");
    ostrel::AttrDictionary context;
    context.setString("reason", "edit");
    ostrel::Petition petition;

    // Without a delegate the forwards reach nobody, and nothing breaks.
    service.forwardAnswer(petition, answer);
    service.beginUpdate();
    service.finishUpdate(context);
    EXPECT_FALSE(service.isUpdating());
    EXPECT_EQ(log, (std::vector<std::string> { "update:none" }));

    log.clear();
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    service.setDelegate(delegate);
    service.applyAlliance(answer);
    service.forwardAnswer(petition, answer);
    service.beginUpdate();
    EXPECT_TRUE(service.isUpdating());
    service.finishUpdate(context);
    EXPECT_FALSE(service.isUpdating());
    EXPECT_EQ(log, (std::vector<std::string> { "changed:Sky", "answer:a1", "update:Sky", "updated:edit" }));

    // A delegate that is gone is not called.
    log.clear();
    delegate.reset();
    service.forwardAnswer(petition, answer);
    EXPECT_TRUE(log.empty());
}
