#include "features/chat/SystemChatMessages.h"
#include "features/gamelinking/GameLinkingAlert.h"
#include "ostrel/platform/IAlertView.h"

#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The process-wide table the chat manager reads, filled for the test and emptied after.
class SocialRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& table = ostrel::LocalizationTable::defaultInstance();
        table.set("tid_chat_notification_application_declined", "Your application was declined", "");
        table.set("tid_chat_notification_collection_completed", "%s completed %s", "");
        table.set("tid_chat_notification_level_up", "%s reached level %s", "");
        table.set("tid_chat_notification_obtained_dragons", "%2$s dragons for %1$s", "");
        table.set("tid_chat_notification_league_completed", "%s finished league %s", "");
        table.set("tid_chat_notification_tournament_completed", "%s won %s", "");
        table.set("tid_chat_notification_obtained_special_dragon", "%s got %s %d", "");
    }
    void TearDown() override { ostrel::LocalizationTable::defaultInstance().clear(); }

    ChatNameLookup names()
    {
        ChatNameLookup lookup;
        lookup.collectionName = [](int32_t id) { return id == 4 ? std::string("Fire Set") : std::string(); };
        lookup.tournamentName
            = [](int32_t id) { return id == 9 ? std::string("Spring Cup") : std::string(); };
        // The item table is not set: the name reads as empty.
        return lookup;
    }
};

ostrel::AttrDictionary payload(int32_t type, const std::map<std::string, std::string>& strings,
    const std::map<std::string, int32_t>& ints = {})
{
    ostrel::AttrDictionary dictionary;
    dictionary.setInt("type", type);
    for (const auto& [key, value] : strings)
        dictionary.setString(key, value);
    for (const auto& [key, value] : ints)
        dictionary.setInt(key, value);
    return dictionary;
}

} // namespace

TEST_F(SocialRecords, SystemMessageTable)
{
    struct Case {
        ostrel::AttrDictionary payload;
        std::string text;
    };
    const Case cases[] = {
        { payload(1002, { { "user_name", "player1" } }, { { "level", 12 } }), "player1 reached level 12" },
        { payload(107, { { "user_name", "player1" } }), "Your application was declined" },
        { payload(1001, { { "user_name", "ann" } }, { { "collection_id", 4 } }), "ann completed Fire Set" },
        { payload(1003, { { "user_name", "bo" } }, { { "dragon_amount", 30 } }), "30 dragons for bo" },
        { payload(1004, { { "user_name", "cy" } }, { { "league_number", 3 } }), "cy finished league 3" },
        { payload(1005, { { "user_name", "di" } }, { { "tournament_id", 9 } }), "di won Spring Cup" },
        // A tournament the game data does not hold has an empty name.
        { payload(1005, { { "user_name", "di" } }, { { "tournament_id", 10 } }), "di won " },
        // "%d" does not fit text arguments: the pattern is used unchanged.
        { payload(1006, { { "user_name", "ed" } }, { { "dragon_id", 1 } }), "%s got %s %d" },
        // Missing fields read as empty text and 0.
        { payload(1002, {}), " reached level 0" },
    };
    for (const Case& c : cases) {
        const int32_t type = c.payload.getValue("type").toInt();
        const auto messages = buildSystemChatMessages(c.payload, names());
        ASSERT_EQ(messages.size(), 1u) << type;
        EXPECT_EQ(messages[0].type, type);
        EXPECT_TRUE(messages[0].isSystem);
        EXPECT_EQ(messages[0].text, c.text) << type;
        EXPECT_FALSE(messages[0].tradePayload.has_value());
    }
}

TEST_F(SocialRecords, UnknownPayloadsGiveNoMessage)
{
    for (int32_t type : { 1000, 0, 106, 1007, -1 })
        EXPECT_TRUE(buildSystemChatMessages(payload(type, { { "user_name", "x" } }), names()).empty())
            << type;
    EXPECT_TRUE(buildSystemChatMessages(ostrel::AttrDictionary(), names()).empty());
    EXPECT_TRUE(buildNoChatMessages(payload(1002, { { "user_name", "x" } })).empty());
    EXPECT_EQ(BVChatMessage().type, 9999);
    EXPECT_FALSE(BVChatMessage().isSystem);
}

TEST_F(SocialRecords, GameLinkingFailureAlert)
{
    // Records what the dialog was asked to show; the real one is the GTK dialog.
    struct RecordingAlert : ostrel::IAlertView {
        std::string title, message;
        int shown = 0;
        ostrel::IAlertView& setMessage(const std::string& text) override
        {
            message = text;
            return *this;
        }
        ostrel::IAlertView& setTitle(const std::string& text) override
        {
            title = text;
            return *this;
        }
        ostrel::IAlertView& setAcceptButton(const std::string&) override { return *this; }
        ostrel::IAlertView& setCancelButton(const std::string&) override { return *this; }
        ostrel::IAlertView& setInput(int) override { return *this; }
        void show(Callback) override { ++shown; }
    } alert;
    auto& table = ostrel::LocalizationTable::defaultInstance();
    table.set("tid_game_linking_login_error_title", "Linking failed", "");
    table.set("tid_game_linking_login_error_message", "Try again later", "");
    showGameLinkingFailedAlert(alert);
    EXPECT_EQ(alert.title, "Linking failed");
    EXPECT_EQ(alert.message, "Try again later");
    EXPECT_EQ(alert.shown, 1);
    EXPECT_STREQ(kGameLinkingAlertId, "GameCenterManager");
}
