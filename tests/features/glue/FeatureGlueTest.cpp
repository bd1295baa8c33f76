#include "features/common/HappyHoursManagerBase.h"
#include "features/globalchallenge/GlobalChallengeSocialRequests.h"
#include "features/guardiandragons/GuardianDragonsTowerCallbacks.h"
#include "features/popups/BlockedFeature.h"
#include "features/popups/BlockedFeaturePopupController.h"
#include "features/shop/ShopBuyCommand.h"

#include "../../ostrel/net/FakeHttpClient.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string toJson(const ostrel::Attr& attr)
{
    std::string text;
    EXPECT_TRUE(ostrel::JsonAttrSerializer().serialize(attr, text));
    return text;
}

// The social service's information requests, recorded; each request is running until
// the test finishes or cancels it.
class RecordingSocialInformation : public ostrel::ISocialInformation {
public:
    struct PlayersRequest {
        std::vector<std::string> userIds;
        std::string network;
        int32_t value = 0;
        ostrel::Petition petition;
    };

    ostrel::Petition socialInformationRequest(
        const std::string&, const ostrel::AttrDictionary&, Callback) override
    {
        return {};
    }
    ostrel::Petition playersInfoRequest(
        const std::vector<std::string>& userIds, const std::string& network, int32_t value, Callback) override
    {
        ostrel::Petition petition;
        petition.markRunning(); // the request is out
        playersRequests.push_back({ userIds, network, value, petition });
        return petition;
    }

    std::vector<PlayersRequest> playersRequests;
};

class RecordingTowers : public GuardianDragons::ITowerOperations {
public:
    void openTower(const GuardianDragons::TowerUserData& tower) override
    {
        calls.push_back("open " + std::to_string(tower.towerId));
    }
    void collectQuest(const GuardianDragons::TowerUserData& tower) override
    {
        calls.push_back("collect " + std::to_string(tower.towerId));
    }
    std::vector<std::string> calls;
};

} // namespace

TEST(FeaturePieces, ShopBuyCommandTable)
{
    const BuildingPurchaseValues values { 11, 22, 33, 44 };
    struct Case {
        std::optional<ShopItemOffer> offer;
        std::string name;
        std::string args;
    };
    const std::vector<Case> cases {
        { std::nullopt, "buy", "[11,22,33,44]" },
        { ShopItemOffer { 7, 1 }, "steam_shop_buy", R"([7,"new",11,22,33,44])" },
        { ShopItemOffer { 8, 2 }, "steam_shop_buy", R"([8,"offer",11,22,33,44])" },
        // Neither platform-shop kind: the plain purchase followed by 1, 0, 0 and the offer.
        { ShopItemOffer { 9, 3 }, "buy", "[11,22,33,44,1,0,0,9]" },
        { ShopItemOffer { 5, 0 }, "buy", "[11,22,33,44,1,0,0,5]" },
    };
    for (const Case& c : cases) {
        const auto command = makeBuyCommand(c.offer, values);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getName(), c.name) << c.args;
        EXPECT_EQ(toJson(command->getArgs()), c.args);
        EXPECT_FALSE(command->isUrgent());
        EXPECT_FALSE(command->bypassesHold());
    }
}

TEST(FeaturePieces, GlobalChallengeRequestsAreHeldAndCancelledWithTheirHolder)
{
    auto scheduler = std::make_shared<ostrel::Scheduler>();
    ostrel::Scheduler::setGlobal(scheduler);
    auto http = std::make_shared<brimvale::test::FakeHttpClient>();
    {
        ostrel::AvatarsManager avatars(http, "http://127.0.0.1:1", [] { return int64_t(1); });
        RecordingSocialInformation social;
        ostrel::Petition avatar;
        ostrel::Petition players;
        ostrel::Petition replaced;
        {
            GlobalChallengeSocialRequests requests(avatars, social);
            requests.requestAvatars({ 40, 41 }, {});
            requests.requestPlayersInfo({ "40", "41" }, {});
            ASSERT_EQ(social.playersRequests.size(), 1u);
            EXPECT_EQ(social.playersRequests[0].network, "fb");
            EXPECT_EQ(social.playersRequests[0].value, 200);
            EXPECT_EQ(social.playersRequests[0].userIds, (std::vector<std::string> { "40", "41" }));

            avatar = requests.avatarRequest(40);
            EXPECT_TRUE(avatar.isPending()) << "an unknown user waits for the next batch";
            EXPECT_TRUE(requests.avatarRequest(41).isPending());

            // Asking again replaces the earlier request, which is dropped.
            replaced = requests.avatarRequest(41);
            requests.requestAvatars({ 41 }, {});
            EXPECT_TRUE(replaced.isCancelled());
            EXPECT_TRUE(requests.avatarRequest(41).isPending());

            players = requests.playersInfoRequest();
            EXPECT_TRUE(players.sameAs(social.playersRequests[0].petition));
            EXPECT_TRUE(players.isPending());
        }
        EXPECT_TRUE(avatar.isCancelled()) << "leaving the challenge cancels its waiting requests";
        EXPECT_TRUE(players.isCancelled());
    }
    scheduler->shutdown();
    ostrel::Scheduler::setGlobal(nullptr);
}

TEST(FeaturePieces, GuardianTowerCallbacksForwardTheTowerAndReportSuccess)
{
    RecordingTowers towers;
    const auto callbacks = GuardianDragons::makeTowerCallbacks(&towers);
    EXPECT_TRUE(callbacks.onOpen({ 3 }));
    EXPECT_TRUE(callbacks.onCollectQuest({ 4 }));
    EXPECT_EQ(towers.calls, (std::vector<std::string> { "open 3", "collect 4" }));

    const auto orphan = GuardianDragons::makeTowerCallbacks(nullptr);
    EXPECT_FALSE(orphan.onOpen({ 3 }));
    EXPECT_FALSE(orphan.onCollectQuest({ 3 }));
}

TEST(FeaturePieces, BlockedFeatureQueuesItsPopupWithLocalisedTexts)
{
    auto& table = ostrel::LocalizationTable::defaultInstance();
    table.set("tid_feature_locked_title", "Locked", "");
    table.set("tid_feature_locked_text", "Reach level 10", "");

    std::vector<cvmvc::Controller*> queued;
    ostrel::SignalConnection connection = showBlockedFeaturePopup("tid_feature_locked_title",
        "tid_feature_locked_text", [&](cvmvc::Controller* popup) { queued.push_back(popup); });
    ASSERT_EQ(queued.size(), 1u);
    auto* popup = dynamic_cast<BlockedFeaturePopupController*>(queued[0]);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTitle(), "Locked");
    EXPECT_EQ(popup->getDescription(), "Reach level 10");
    EXPECT_FALSE(popup->getRequiredLevel().has_value());
    EXPECT_FALSE(connection.disconnect()) << "nothing waits for the popup";
    delete popup;

    // Without a queue nothing is built, so nothing leaks.
    EXPECT_FALSE(showBlockedFeaturePopup("a", "b", {}).disconnect());
    table.clear();
}

TEST(FeaturePieces, HappyHoursLayerKeyAndSignal)
{
    HappyHoursManagerBase maze("maze_islands");
    EXPECT_EQ(static_cast<const std::string&>(maze.getHappyHoursSchedulerKey()),
        "happy_hours_changed_maze_islands_scheduler_key");
    int changes = 0;
    ostrel::ScopedSignalConnection watch = maze.happyHoursChanged.connect([&] { ++changes; });
    maze.happyHoursChanged.emit();
    EXPECT_EQ(changes, 1);
}
