#include "ostrel/social/AccountLinkListener.h"
#include "ostrel/social/BaseChatMessage.h"
#include "ostrel/social/BaseChatMessagesList.h"
#include "ostrel/social/CVSocialRequest.h"
#include "ostrel/social/FacebookRequest.h"
#include "ostrel/social/ISocialInformation.h"
#include "ostrel/social/MessageTypes.h"
#include "ostrel/social/SocialRequestSender.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

TEST(SocialRecords, SocialRequestsCarryTheirType)
{
    ostrel::CVSocialRequestInvite invite("Join", "Come play", "req-1");
    EXPECT_EQ(invite.getKind(), 1);
    EXPECT_TRUE(invite.getRecipients().empty());
    EXPECT_EQ(invite.getDictionary().getValue("type").getString(), "invite");
    EXPECT_EQ(invite.getDictionary().getValue("request").getString(), "req-1");
    const ostrel::AttrDictionary inviteData = invite.getData();
    EXPECT_EQ(inviteData.size(), 1u);
    EXPECT_EQ(inviteData.getValue("type").getString(), "invite");

    ostrel::CVSocialRequestLeaderboards boards("Top", "Scores", { "u1", "u2" }, "req-2");
    EXPECT_EQ(boards.getKind(), 0);
    EXPECT_EQ(boards.getRecipients(), (std::vector<std::string> { "u1", "u2" }));
    EXPECT_EQ(boards.getData().getValue("type").getString(), "leaderboards");
    EXPECT_EQ(boards.getDictionary().getValue("request").getString(), "req-2");

    ostrel::AttrDictionary search;
    ostrel::setFilterName(search, "dragons");
    EXPECT_EQ(search.getValue("filter_name").getString(), "dragons");
}

TEST(SocialRecords, AppRequestFilterNames)
{
    ostrel::FacebookAppRequest request;
    const std::pair<int32_t, const char*> cases[]
        = { { 1, "app_users" }, { 2, "app_non_users" }, { 3, "" }, { 0, "" }, { -1, "" } };
    for (const auto& [filter, name] : cases) {
        request.filter = filter;
        EXPECT_EQ(request.getFilterName(), name) << filter;
    }
}

TEST(SocialRecords, TypeNamesAndEmptyList)
{
    EXPECT_EQ(ostrel::MessageOriginUser::getTypeName(), "user");
    EXPECT_EQ(ostrel::MessageOriginSystem::getTypeName(), "system");
    EXPECT_EQ(ostrel::MessageOriginAlliance::getTypeName(), "alliance");
    EXPECT_EQ(ostrel::MessagePayloadPlainTextFactory().getTypeName(), "plain_text");

    ostrel::BaseChatMessagesList list;
    EXPECT_EQ(list.getRegistry().size(), 0u);
    EXPECT_EQ(list.changedSignal.connectionCount(), 0u);
    EXPECT_EQ(list.appendedSignal.connectionCount(), 0u);

    ostrel::BaseChatMessage message;
    message.text = "hi";
    message.isSystem = true;
    const ostrel::BaseChatMessage copy(message);
    EXPECT_EQ(copy.text, "hi");
    EXPECT_TRUE(copy.isSystem);
    EXPECT_EQ(copy.timestamp, 0);
}

TEST(SocialRecords, AccountLinkDispatchFixedAtCreation)
{
    auto accepting = std::make_shared<ostrel::AccountLinkListener>();
    accepting->addAcceptedPair("fb", "friends");
    auto otherKey = std::make_shared<ostrel::AccountLinkListener>();
    otherKey->addAcceptedPair("fb", "photos");
    auto swapped = std::make_shared<ostrel::AccountLinkListener>();
    swapped->addAcceptedPair("friends", "fb");
    ostrel::AccountLinkListenerList listeners;
    for (const auto& listener : { accepting, otherKey, swapped, accepting })
        listeners.add(listener);
    EXPECT_EQ(listeners.size(), 3u) << "a listener registers once";
    const ostrel::AccountLinkListenerDispatch dispatch = listeners.makeDispatch("friends", 7);
    // A listener registered after the dispatch was made is not told.
    auto late = std::make_shared<ostrel::AccountLinkListener>();
    late->addAcceptedPair("fb", "friends");
    listeners.add(late);

    ostrel::Petition petition;
    dispatch("fb", "token-1", petition);
    EXPECT_EQ(accepting->getEntry(7, "friends"), "token-1");
    EXPECT_EQ(otherKey->getEntry(7, "friends"), "");
    EXPECT_EQ(swapped->getEntry(7, "friends"), "");
    EXPECT_EQ(late->getEntry(7, "friends"), "");
    dispatch("gc", "token-2", petition);
    EXPECT_EQ(accepting->getEntry(7, "friends"), "token-1");
    EXPECT_EQ(accepting->getEntry(8, "friends"), "");
}

TEST(SocialRecords, InboxAsksForFriendsAccess)
{
    struct Recording : ostrel::ISocialInformation {
        std::vector<std::string> keys;
        size_t requestSize = 99;
        bool hadCallback = true;
        ostrel::Petition socialInformationRequest(
            const std::string& key, const ostrel::AttrDictionary& request, Callback callback) override
        {
            keys.push_back(key);
            requestSize = request.size();
            hadCallback = static_cast<bool>(callback);
            return ostrel::Petition();
        }
        ostrel::Petition playersInfoRequest(
            const std::vector<std::string>&, const std::string&, int32_t, Callback) override
        {
            return ostrel::Petition();
        }
    } social;
    ostrel::requestFriendsAccess(social);
    EXPECT_EQ(social.keys, (std::vector<std::string> { "social.friends_access" }));
    EXPECT_EQ(social.requestSize, 0u);
    EXPECT_FALSE(social.hadCallback);
}

TEST(SocialRecords, SendingRequestsThroughTheConnection)
{
    struct Connection : ostrel::ISocialConnection {
        std::vector<std::shared_ptr<ostrel::CVSocialRequest>> sent;
        std::vector<Callback> callbacks;
        ostrel::Petition sendSocialRequest(
            std::shared_ptr<ostrel::CVSocialRequest> request, Callback callback) override
        {
            sent.push_back(request);
            callbacks.push_back(std::move(callback));
            ostrel::Petition petition;
            petition.markRunning();
            return petition;
        }
    } connection;
    int completed = 0;
    ostrel::sendInviteRequest(connection, "Join", "Come", [&](ostrel::Petition&) { ++completed; });
    ostrel::sendLeaderboardsRequest(
        connection, "Top", "Scores", { "u1" }, [&](ostrel::Petition&) { ++completed; });
    ASSERT_EQ(connection.sent.size(), 2u);
    EXPECT_EQ(connection.sent[0]->getData().getValue("type").getString(), "invite");
    EXPECT_EQ(connection.sent[0]->getKind(), 1);
    EXPECT_EQ(connection.sent[1]->getData().getValue("type").getString(), "leaderboards");
    EXPECT_EQ(connection.sent[1]->getRecipients(), (std::vector<std::string> { "u1" }));

    ostrel::Petition pending;
    pending.markRunning();
    connection.callbacks[0](pending, *connection.sent[0]);
    ostrel::Petition cancelled;
    cancelled.markRunning();
    cancelled.cancel();
    connection.callbacks[1](cancelled, *connection.sent[1]);
    EXPECT_EQ(completed, 1);
}
