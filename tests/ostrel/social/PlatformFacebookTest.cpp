// The social-network service over a recording stand-in for the platform's library:
// graph answers, the login steps and the connection states they leave, and shutdown.
#include "ostrel/social/PlatformFacebook.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/social/ISocialNetworkClient.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ostrel::AttrDictionary;
using ostrel::Error;
using ostrel::Petition;
using ostrel::PlatformFacebook;
using ostrel::PlatformFacebookBridge;

// Records what the bridge asks of the platform's library; the test answers.
class RecordingClient : public ostrel::ISocialNetworkClient {
public:
    struct Operation : ostrel::ISocialNetworkOperation {
        Error error;
        int proceeds = 0;
        std::function<void()> onProceed;
        Error getError() const override { return error; }
        void proceed() override
        {
            ++proceeds;
            if (onProceed)
                onProceed();
        }
    };
    struct Graph {
        ostrel::FacebookRequest request;
        GraphCompletion completion;
    };

    ~RecordingClient() override { shutdown(); }

    void requestGraph(const ostrel::FacebookRequest& request, GraphCompletion completion) override
    {
        graphs.push_back({ request, std::move(completion) });
    }
    std::shared_ptr<ostrel::ISocialNetworkOperation> login(const std::vector<std::string>& permissions,
        std::function<void()> done, LoginStepCallback stepCallback) override
    {
        ++logins;
        askedPermissions = permissions;
        completed = std::move(done);
        step = std::move(stepCallback);
        if (refuseLogin)
            return nullptr;
        operation = std::make_shared<Operation>();
        return operation;
    }
    void logout() override { ++logouts; }

    void succeed(const std::string& token, const std::string& id) { step({ true, token, id }); }

    std::vector<Graph> graphs;
    std::vector<std::string> askedPermissions;
    std::shared_ptr<Operation> operation;
    std::function<void()> completed;
    LoginStepCallback step;
    bool refuseLogin = false;
    int logins = 0;
    int logouts = 0;
    int shutdowns = 0;

protected:
    void onShutdown() override { ++shutdowns; }
};

ostrel::SocialGraphResult dataResult(const std::string& name)
{
    ostrel::SocialGraphResult result;
    result.data.setString("name", name);
    return result;
}

ostrel::SocialGraphResult errorResult(const std::string& message, int32_t code)
{
    ostrel::SocialGraphResult result;
    result.error = Error(message, code, "Facebook");
    result.data.setString("name", "ignored");
    return result;
}

TEST(SocialRecords, FacebookGraphAnswers)
{
    struct Case {
        const char* label;
        ostrel::SocialGraphResult result;
        bool cancelFirst;
        bool withCallback;
        int calls;
        std::string error;
        std::string data;
    };
    const Case cases[] = {
        { "data", dataResult("Rin"), false, true, 1, "", "Rin" },
        { "error message", errorResult("expired", 0), false, true, 1, "expired", "" },
        { "error code only", errorResult("", 190), false, true, 1, "190", "" },
        { "cancelled before the answer", dataResult("Rin"), true, true, 0, "", "" },
        { "nobody waits", dataResult("Rin"), false, false, 0, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto client = std::make_shared<RecordingClient>();
        PlatformFacebook facebook(client);
        Petition petition;
        int calls = 0;
        std::string seenData;
        PlatformFacebook::Callback callback;
        if (c.withCallback)
            callback = [&](Petition& answered, const AttrDictionary& data) {
                ++calls;
                EXPECT_TRUE(answered.sameAs(petition));
                seenData = data.getValue("name").getString();
            };
        const Petition returned = facebook.requestGraph(petition, "me/friends", callback);
        EXPECT_TRUE(returned.sameAs(petition));
        ASSERT_EQ(client->graphs.size(), 1u);
        EXPECT_EQ(client->graphs[0].request.path, "me/friends");
        EXPECT_TRUE(petition.isPending());
        if (c.cancelFirst)
            petition.cancel();
        client->graphs[0].completion(c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(seenData, c.data);
        EXPECT_FALSE(petition.isPending()) << "every answered request ends";
        if (c.cancelFirst)
            continue;
        const Error error = petition.getError();
        const std::string seenError = error.getMessage().empty() && error.getCode()
            ? std::to_string(error.getCode())
            : error.getMessage();
        EXPECT_EQ(seenError, c.error);
    }
}

TEST(SocialRecords, FacebookGraphRequestCarriesTokenAndKeepsItsResult)
{
    auto client = std::make_shared<RecordingClient>();
    PlatformFacebook facebook(client);
    facebook.login(Petition(), {});
    client->succeed("tok-1", "fb-7");

    auto request = std::make_unique<ostrel::FacebookAppRequest>();
    request->path = "apprequests";
    request->filter = 1;
    std::string seenFilter;
    std::string seenId;
    facebook.requestGraph(std::move(request), Petition(), [&](ostrel::FacebookRequest& answered, Petition&) {
        auto& appRequest = dynamic_cast<ostrel::FacebookAppRequest&>(answered);
        seenFilter = appRequest.getFilterName();
        seenId = appRequest.result.getValue("id").getString();
    });
    ASSERT_EQ(client->graphs.size(), 1u);
    EXPECT_EQ(client->graphs[0].request.token, "tok-1");
    ostrel::SocialGraphResult result;
    result.data.setString("id", "req-9");
    client->graphs[0].completion(result);
    EXPECT_EQ(seenFilter, "app_users");
    EXPECT_EQ(seenId, "req-9");
}

// Connection state -> (logged in, logged out).
TEST(SocialRecords, FacebookLoginStates)
{
    auto client = std::make_shared<RecordingClient>();
    PlatformFacebook facebook(client);
    facebook.getPermissions() = { "public_profile", "user_friends" };
    auto state = [&] { return facebook.getBridge().getConnectionState(); };
    auto expectState = [&](int32_t expected, bool in, bool out) {
        EXPECT_EQ(state(), expected);
        EXPECT_EQ(facebook.isLoggedIn(), in) << expected;
        EXPECT_EQ(facebook.isLoggedOut(), out) << expected;
    };
    expectState(0, false, true);
    EXPECT_TRUE(facebook.getIdentities().empty());

    std::optional<Error> answer;
    Petition login
        = facebook.login(Petition(), [&](Petition& p, const AttrDictionary&) { answer = p.getError(); });
    expectState(PlatformFacebookBridge::Opening, false, false);
    EXPECT_EQ(client->askedPermissions, (std::vector<std::string> { "public_profile", "user_friends" }));
    EXPECT_TRUE(login.isPending());

    // The operation completes without error: it is told to go on; its next step logs in.
    client->operation->onProceed = [&] { client->succeed("tok-1", "fb-7"); };
    client->completed();
    EXPECT_EQ(client->operation->proceeds, 1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->isError()) << answer->getDescription();
    EXPECT_FALSE(login.isPending());
    expectState(1, true, false);
    EXPECT_EQ(facebook.getAccessToken(), "tok-1");
    EXPECT_EQ(facebook.getIdentities(), std::vector<std::string> { "fb-7" });

    // A late completion of the ended operation changes nothing; a renewed token does.
    client->completed();
    EXPECT_EQ(client->operation->proceeds, 1);
    client->succeed("tok-2", "fb-7");
    expectState(3, true, false);
    std::string copy = facebook.getBridge().getAccessToken();
    copy[0] = 'X';
    EXPECT_EQ(facebook.getAccessToken(), "tok-2") << "the bridge hands out a copy";

    facebook.logout();
    EXPECT_EQ(client->logouts, 1);
    expectState(0, false, true);
    EXPECT_TRUE(facebook.getAccessToken().empty());
}

TEST(SocialRecords, FacebookLoginFailuresEndTheLogin)
{
    enum class Failure { OperationError, FailedStep, RefusedAtOnce, SecondLogin, CancelledByCaller };
    for (Failure failure : { Failure::OperationError, Failure::FailedStep, Failure::RefusedAtOnce,
             Failure::SecondLogin, Failure::CancelledByCaller }) {
        SCOPED_TRACE(static_cast<int>(failure));
        auto client = std::make_shared<RecordingClient>();
        client->refuseLogin = failure == Failure::RefusedAtOnce;
        PlatformFacebook facebook(client);
        int answers = 0;
        Error error;
        auto callback = [&](Petition& p, const AttrDictionary&) {
            ++answers;
            error = p.getError();
        };
        Petition first = facebook.login(Petition(), callback);
        Petition checked = first;
        switch (failure) {
        case Failure::OperationError:
            client->operation->error = Error("cancelled by the player", 4201, "Facebook");
            client->completed();
            EXPECT_EQ(client->operation->proceeds, 0);
            break;
        case Failure::FailedStep:
            client->step({ false, "", "" });
            break;
        case Failure::RefusedAtOnce:
            break;
        case Failure::SecondLogin:
            checked = facebook.login(Petition(), callback);
            EXPECT_EQ(client->logins, 1) << "one login at a time";
            EXPECT_TRUE(first.isPending());
            break;
        case Failure::CancelledByCaller:
            first.cancel();
            client->step({ false, "", "" });
            EXPECT_EQ(answers, 0);
            EXPECT_FALSE(facebook.isLoggedIn());
            continue;
        }
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(checked.isPending());
        EXPECT_EQ(error.getCode(), PlatformFacebook::kNotConnectedCode);
        EXPECT_FALSE(facebook.isLoggedIn());
        EXPECT_EQ(facebook.isLoggedOut(), failure != Failure::SecondLogin)
            << "a second login leaves the first one running";
    }
}

TEST(SocialRecords, FacebookGraphAnswersReachTheMainThread)
{
    auto dispatcher = ostrel::KLDispatcher::create();
    auto client = std::make_shared<RecordingClient>();
    PlatformFacebook facebook(client, dispatcher);
    int calls = 0;
    Petition petition
        = facebook.requestGraph(Petition(), "me", [&](Petition&, const AttrDictionary&) { ++calls; });
    client->graphs[0].completion(dataResult("Rin"));
    EXPECT_EQ(calls, 0) << "answered from the main thread's next update";
    dispatcher->update();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(petition.isPending());
    dispatcher->shutdown();
}

TEST(SocialRecords, FacebookShutdownStopsAnswers)
{
    auto client = std::make_shared<RecordingClient>();
    int calls = 0;
    Petition graph;
    Petition login;
    {
        PlatformFacebook facebook(client);
        graph = facebook.requestGraph(Petition(), "me", [&](Petition&, const AttrDictionary&) { ++calls; });
        login = facebook.login(Petition(), [&](Petition&, const AttrDictionary&) { ++calls; });
        facebook.shutdown();
        EXPECT_EQ(client->shutdowns, 1);
        EXPECT_FALSE(login.isPending()) << "a waiting login is cancelled";
        EXPECT_EQ(calls, 0) << "and its caller is not called back";

        // Requests after shutdown fail at once, like the platform without a library.
        Petition late = facebook.requestGraph(Petition(), "me", {});
        EXPECT_EQ(late.getError().getCode(), PlatformFacebook::kNotConnectedCode);
        EXPECT_EQ(client->graphs.size(), 1u);
    }
    // The library answers after the service is gone: nobody is called back.
    client->completed();
    client->succeed("tok", "fb");
    client->graphs[0].completion(dataResult("Rin"));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(graph.isPending());
    EXPECT_EQ(client->shutdowns, 1);
}

} // namespace
