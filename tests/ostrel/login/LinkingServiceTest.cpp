// Account linking through the services client stack against scripted "link",
// "link/confirm" and "link/mapping" handlers on the loopback server: the link chain,
// the answer statuses, the player's decisions and the friends' mapping pages.
#include "../net/TestRequestSetup.h"
#include "TestLoginLink.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/login/CorvaneLoginFacebookLink.h"
#include "ostrel/login/LinkingService.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/social/PlatformFacebook.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using brimvale::standin::LoopbackHttpServer;
using brimvale::standin::RecordedRequest;
using brimvale::test::TestLoginLink;
using namespace std::chrono_literals;

struct Answer {
    int status = 200;
    std::string body = "{}";
};

std::string param(const RecordedRequest& request, const std::string& name)
{
    for (const auto& [n, v] : ostrel::HttpRequest::decodeParams(request.body)) {
        if (n == name)
            return v;
    }
    return "<absent>";
}

class LinkingService : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(LoopbackHttpServer& server) override
    {
        auto scripted = [this](std::vector<Answer>& answers, size_t& next) {
            return [this, &answers, &next](const httplib::Request&, httplib::Response& response) {
                Answer answer;
                {
                    std::lock_guard lock(scriptMutex);
                    if (next < answers.size())
                        answer = answers[next];
                    ++next;
                }
                response.status = answer.status;
                response.set_content(answer.body, "application/json");
            };
        };
        server.handle("POST", "/user/[^/]*/[^/]*/link", scripted(linkAnswers, linkNext));
        server.handle("POST", "/user/[^/]*/[^/]*/link/confirm", scripted(confirmAnswers, confirmNext));
        server.handle("POST", "/user/[^/]*/[^/]*/link/mapping", scripted(mappingAnswers, mappingNext));
    }

    void SetUp() override
    {
        users = std::make_shared<ostrel::UserManager>();
        users->setUserId(42);
        users->setSecurityToken("tok");
        ostrel::hooks::userId.install([users = users] { return std::to_string(users->userId()); });
        ostrel::hooks::sessionId.install([users = users] { return users->sessionId(); });
        ostrel::ServicesHttpSettings settings;
        settings.bootstrapKey = "linking-test-key";
        settings.setup = brimvale::test::fixedRequestSetup(".localhost");
        stack = ostrel::makeServicesHttpStack(
            std::make_shared<ostrel::CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<ostrel::CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);
        login = std::make_shared<ostrel::LoginService>();
        login->setUserManager(users);
        login->setHttpClient(stack.main);
        login->setBaseUrl(plainServer().baseUrl());
        dispatcher = ostrel::KLDispatcher::create();
        freshLinking();
    }

    // A new linking service (no links, no handlers) and empty scripts and logs.
    void freshLinking()
    {
        for (auto& connection : connections)
            connection.disconnect();
        connections.clear();
        if (linking)
            linking->shutdown();
        settle();
        events.clear();
        errors.clear();
        {
            std::lock_guard lock(scriptMutex);
            linkAnswers.clear();
            confirmAnswers.clear();
            mappingAnswers.clear();
            linkNext = confirmNext = mappingNext = 0;
        }
        plainServer().clearRequests();
        users->setLocalUser(ostrel::CorvaneLoginUser(42));
        linking = std::make_shared<ostrel::LinkingService>();
        linking->setLoginService(login);
        linking->setUserManager(users);
        linking->setHttpClient(stack.main);
        linking->setMainDispatcher(dispatcher);
        connections.push_back(
            linking->linkedSignal.connect([this](ostrel::ICorvaneLoginLink& link, bool isNew) {
                events.push_back("linked " + link.getProviderName() + (isNew ? " new" : " old"));
            }));
        connections.push_back(
            linking->linkedAfterFriendsSignal.connect([this](ostrel::ICorvaneLoginLink& link, bool isNew) {
                events.push_back("friends " + link.getProviderName() + (isNew ? " new" : " old"));
            }));
        connections.push_back(linking->errorSignal.connect(
            [this](int32_t code, const ostrel::Error& error, const ostrel::Attr& data) {
                errors.push_back({ code, error,
                    data.getType() == ostrel::AttrType::Value ? data.asValue().toString() : "" });
            }));
    }

    void TearDown() override
    {
        for (auto& connection : connections)
            connection.disconnect();
        linking->shutdown();
        login->shutdown();
        dispatcher->shutdown();
        stack.main->shutdown();
        stack.lowPriority->shutdown();
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    TestLoginLink& addLink(TestLoginLink::Config config, bool active = true)
    {
        auto link = std::make_unique<TestLoginLink>(std::move(config));
        TestLoginLink& ref = *link;
        linking->addLink(std::move(link), active);
        return ref;
    }

    // Pumps the main dispatcher until `done` holds (or a generous deadline passes).
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            dispatcher->update();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    // Pumps a little longer, for checks that nothing more happens.
    void settle()
    {
        for (int i = 0; i < 50; ++i) {
            dispatcher->update();
            std::this_thread::sleep_for(4ms);
        }
    }

    std::vector<RecordedRequest> requestsTo(const std::string& tail)
    {
        std::vector<RecordedRequest> out;
        for (auto& request : plainServer().requests()) {
            if (request.path.size() >= tail.size()
                && request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(request);
        }
        return out;
    }

    struct Reported {
        int32_t code;
        ostrel::Error error;
        std::string text;
    };

    std::shared_ptr<ostrel::UserManager> users;
    ostrel::ServicesHttpStack stack;
    std::shared_ptr<ostrel::LoginService> login;
    std::shared_ptr<ostrel::KLDispatcher> dispatcher;
    std::shared_ptr<ostrel::LinkingService> linking;
    std::vector<ostrel::SignalConnection> connections;
    std::vector<std::string> events;
    std::vector<Reported> errors;
    std::mutex scriptMutex;
    std::vector<Answer> linkAnswers, confirmAnswers, mappingAnswers;
    size_t linkNext = 0, confirmNext = 0, mappingNext = 0;
};

TEST_F(LinkingService, ChainGoesOnPastAFailedProviderAndSkipsKnownIdentities)
{
    TestLoginLink& failing = addLink({ "broken", ostrel::Error("offline", 3, "Test"), {}, {}, {} });
    TestLoginLink& known = addLink({ "fb", {}, { "f-1", "fb" }, {}, {} });
    ostrel::CorvaneLoginUser local(42, { { "f-1", "fb" } });
    users->setLocalUser(local);
    int finished = 0;
    linking->connectLinks(ostrel::Petition(), [&](ostrel::Petition&) { ++finished; });
    ASSERT_TRUE(pumpUntil([&] { return finished == 1 && events.size() == 2; }));
    settle();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failing.connects, 1);
    EXPECT_EQ(known.connects, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, ostrel::LinkConnectFailed);
    EXPECT_EQ(errors[0].text, "broken");
    EXPECT_EQ(errors[0].error.getMessage(), "offline");
    EXPECT_EQ(events, (std::vector<std::string> { "linked fb old", "friends fb old" }));
    EXPECT_TRUE(requestsTo("/link").empty());
}

TEST_F(LinkingService, StatusTable)
{
    struct Row {
        int status;
        std::string body;
        int32_t confirmType; // -1: no question
        std::vector<std::string> events;
        int32_t reported; // -1: none
        int32_t errorCode;
        std::string errorText;
    };
    const std::string confirm = R"({"confirm_link_token":"t1","user_info":{"name":"Ada"}})";
    const Row rows[] = {
        { 266, "{}", -1, { "linked test new", "friends test new" }, -1, 0, "" },
        { 200, "{}", -1, { "linked test new", "friends test new" }, -1, 0, "" },
        { 265, confirm, 1, {}, -1, 0, "" },
        { 267, confirm, 2, {}, -1, 0, "" },
        { 264, confirm, 3, {}, -1, 0, "" },
        { 268, confirm, 4, {}, -1, 0, "" },
        { 265, "no json here", -1, {}, 7, 7, "" },
        { 265, R"({"user_info":{}})", -1, {}, 7, 7, "The link confirmation carries no token." },
        { 503, "", -1, {}, 6, 24, "Game is under maintenance." },
        { 483, "", -1, {}, 6, 10, "Link data is invalid." },
        { 408, "", -1, {}, 6, 23, "The http request timed out." },
        { 400, R"({"error":{"code":4,"message":"Invalid provider name"}})", -1, {}, 14, 4,
            "Invalid provider name" },
        { 400, R"({"error":{"code":9,"message":"No such user"}})", -1, {}, 6, 9, "No such user" },
        { 400, "{broken", -1, {}, 6, 25, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
        // A fresh service per row: each row's link is the only one.
        freshLinking();
        {
            std::lock_guard lock(scriptMutex);
            linkAnswers = { { row.status, row.body } };
            mappingAnswers = { { 200, R"([{"user_id":7,"linked_accounts":{"test":"friend-1"}}])" } };
        }
        int32_t askedType = -1;
        std::string askedName;
        linking->addConfirmHandler(
            [&](ostrel::ICorvaneLoginLink&, int32_t type, const ostrel::AttrDictionary& info,
                ostrel::LinkingService::DecisionCallback) {
                askedType = type;
                askedName = info.getValue("name").toString();
            });
        TestLoginLink& link = addLink(
            { "test", {}, { "me", "test" }, { { "test_token", "secret" } }, { { "friend-1", "test" } } });
        linking->connectLinks(ostrel::Petition(), {});
        ASSERT_TRUE(pumpUntil([&] { return askedType != -1 || !errors.empty() || events.size() == 2; }));
        settle();
        EXPECT_EQ(askedType, row.confirmType);
        if (row.confirmType > 0) {
            EXPECT_EQ(askedName, "Ada");
        }
        EXPECT_EQ(events, row.events);
        if (row.reported < 0) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, row.reported);
            EXPECT_EQ(errors[0].error.getCode(), row.errorCode);
            EXPECT_EQ(errors[0].error.getDomain(), "LinkingService");
            if (!row.errorText.empty()) {
                EXPECT_EQ(errors[0].error.getMessage(), row.errorText);
            }
        }
        // The link request: the link's fields in key order, then "provider_type", then
        // the common login-service parameters.
        const auto sent = requestsTo("/link");
        ASSERT_EQ(sent.size(), 1u);
        const auto pairs = ostrel::HttpRequest::decodeParams(sent[0].body);
        ASSERT_GE(pairs.size(), 3u);
        EXPECT_EQ(pairs[0], (std::pair<std::string, std::string> { "provider_type", "test" }));
        EXPECT_EQ(pairs[1], (std::pair<std::string, std::string> { "test_token", "secret" }));
        EXPECT_EQ(pairs[2].first, "user_id");
        if (row.events.size() == 2) {
            // Linked after the mapping request: the friend became a stored user.
            EXPECT_EQ(requestsTo("/link/mapping").size(), 1u);
            EXPECT_TRUE(users->localUser().hasMapping({ "me", "test" }));
            EXPECT_EQ(link.completedUsers, 1);
        }
    }
}

TEST_F(LinkingService, DecisionsAreSentOnceAndOnlyForTheCurrentQuestion)
{
    const struct {
        int32_t decision;
        const char* text;
    } decisions[] = { { 0, "cancel" }, { 1, "keep" }, { 2, "change" }, { 7, "" } };
    for (const auto& row : decisions) {
        SCOPED_TRACE(row.decision);
        freshLinking();
        {
            std::lock_guard lock(scriptMutex);
            linkAnswers = { { 265, R"({"confirm_link_token":"t1","user_info":{}})" } };
        }
        ostrel::LinkingService::DecisionCallback decide;
        linking->addConfirmHandler(
            [](auto&, int32_t, const auto&, auto) { ADD_FAILURE() << "older handler asked"; });
        linking->addConfirmHandler(
            [&](auto&, int32_t, const auto&, ostrel::LinkingService::DecisionCallback callback) {
                decide = std::move(callback);
            });
        addLink({});
        linking->connectLinks(ostrel::Petition(), {});
        ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(decide); }));
        decide(row.decision);
        decide(row.decision); // a second call is ignored
        ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/link/confirm").empty(); }));
        settle();
        const auto sent = requestsTo("/link/confirm");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(param(sent[0], "decision"), row.text);
        EXPECT_EQ(param(sent[0], "confirm_link_token"), "t1");
    }

    // A decision on a question that a newer one replaced is dropped; so is one after
    // shutdown.
    freshLinking();
    {
        std::lock_guard lock(scriptMutex);
        linkAnswers = { { 265, R"({"confirm_link_token":"old","user_info":{}})" },
            { 265, R"({"confirm_link_token":"new","user_info":{}})" } };
    }
    std::vector<ostrel::LinkingService::DecisionCallback> asked;
    linking->addConfirmHandler(
        [&](auto&, int32_t, const auto&, ostrel::LinkingService::DecisionCallback callback) {
            asked.push_back(callback);
        });
    TestLoginLink& link = addLink({});
    linking->connectLinks(ostrel::Petition(), {});
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    link.listener(ostrel::LinkConnected); // connected again: a second link request
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 2; }));
    asked[0](1);
    settle();
    EXPECT_TRUE(requestsTo("/link/confirm").empty());
    linking->shutdown();
    asked[1](1);
    settle();
    EXPECT_TRUE(requestsTo("/link/confirm").empty());
}

TEST_F(LinkingService, WithoutAConfirmHandlerTheLinkLogsOutOnTheMainThread)
{
    {
        std::lock_guard lock(scriptMutex);
        linkAnswers = { { 265, R"({"confirm_link_token":"t1","user_info":{}})" } };
    }
    TestLoginLink& link = addLink({});
    linking->connectLinks(ostrel::Petition(), {});
    ASSERT_TRUE(pumpUntil([&] { return link.logouts == 1; }));
    EXPECT_EQ(link.logoutThread, std::this_thread::get_id());
}

TEST_F(LinkingService, MappingPages)
{
    auto mappingsOf = [](size_t count, size_t providers) {
        std::vector<ostrel::CorvaneLoginUserMapping> mappings;
        for (size_t i = 0; i < count; ++i)
            mappings.push_back({ "id-" + std::to_string(i), i % providers == 0 ? "fb" : "azadb2c" });
        return mappings;
    };
    struct Row {
        uint32_t batch;
        size_t count;
        size_t requests;
    };
    const Row rows[] = { { 0, 250, 1 }, { 100, 250, 3 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.batch) + "/" + std::to_string(row.count));
        plainServer().clearRequests();
        {
            std::lock_guard lock(scriptMutex);
            mappingAnswers = std::vector<Answer>(3, Answer { 200, "[]" });
            mappingNext = 0;
        }
        linking->setMappingBatchSize(row.batch);
        const auto mappings = mappingsOf(row.count, 1);
        ostrel::CorvaneLoginUsers result;
        bool called = false;
        linking->requestMappings(ostrel::Petition(), mappings,
            [&](ostrel::Petition& petition, const ostrel::CorvaneLoginUsers& got) {
                EXPECT_FALSE(petition.hasError())
                    << petition.getError().getMessage() << " " << petition.getError().getCode();
                result = got;
                called = true;
            });
        ASSERT_TRUE(pumpUntil([&] { return called; }));
        const auto sent = requestsTo("/link/mapping");
        ASSERT_EQ(sent.size(), row.requests);
        size_t ids = 0;
        for (const auto& request : sent) {
            ostrel::AttrDictionary parsed;
            ASSERT_TRUE(ostrel::JsonAttrParser().parse(param(request, "ids"), parsed));
            ids += parsed.getList("fb").size();
        }
        EXPECT_EQ(ids, row.count);
        ASSERT_EQ(result.size(), row.count);
        EXPECT_TRUE(result.back()->hasMapping(mappings.back()));
    }

    // Two providers: one list each, in the order they first appear.
    ostrel::HttpRequest request("http://localhost/", ostrel::HttpRequest::POST);
    linking->setMappingBatchSize(0);
    ASSERT_TRUE(linking->addIdsParam(request, mappingsOf(4, 2), 0));
    EXPECT_EQ(request.getParam("ids"), R"({"fb":["id-0","id-2"],"azadb2c":["id-1","id-3"]})");
    EXPECT_FALSE(linking->addIdsParam(request, mappingsOf(4, 2), 1));
    // 10,000 mappings with batch size 0 make one request (checked on the request itself:
    // the loopback server's HTTP library refuses form bodies of that size).
    ostrel::HttpRequest large("http://localhost/", ostrel::HttpRequest::POST);
    ASSERT_TRUE(linking->addIdsParam(large, mappingsOf(10000, 1), 0));
    EXPECT_FALSE(linking->addIdsParam(large, mappingsOf(10000, 1), 1));
    ostrel::AttrDictionary ids;
    ASSERT_TRUE(ostrel::JsonAttrParser().parse(large.getParam("ids"), ids));
    EXPECT_EQ(ids.getList("fb").size(), 10000u);

    // The answer's users are stored and stand for their mappings.
    {
        std::lock_guard lock(scriptMutex);
        mappingAnswers = {
            { 200,
                R"([{"user_id":7,"linked_accounts":{"fb":"a"},"data":{}},{"user_id":8,"linked_accounts":{"fb":["b","c"]}}])" }
        };
        mappingNext = 0;
    }
    ostrel::CorvaneLoginUsers result;
    bool called = false;
    linking->requestMappings(ostrel::Petition(), { { "c", "fb" }, { "a", "fb" }, { "z", "fb" } },
        [&](ostrel::Petition&, const ostrel::CorvaneLoginUsers& got) {
            result = got;
            called = true;
        });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0]->getUserId(), 8u);
    EXPECT_EQ(result[1]->getUserId(), 7u);
    EXPECT_EQ(result[2]->getUserId(), 0u);
    EXPECT_TRUE(result[2]->hasMapping({ "z", "fb" }));
}

TEST_F(LinkingService, UnreadableUserListsFailWithCode21)
{
    const char* bodies[] = { R"({"user_id":1})", "not json", "[{" };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        ostrel::HttpResponse response(200);
        response.setBody(ostrel::Data(std::string(body)));
        ostrel::Petition petition;
        EXPECT_TRUE(ostrel::LinkingService::parseLinkedUsers(petition, response).empty());
        EXPECT_EQ(petition.getError().getCode(), ostrel::LinkUsersUnreadable);
        EXPECT_EQ(petition.getError().getDomain(), "LinkingService");
    }
    ostrel::HttpResponse response(200);
    response.setBody(ostrel::Data(std::string(R"([{"user_id":"x"},{"user_id":5,"linked_accounts":[1]}])")));
    ostrel::Petition petition;
    const auto parsed = ostrel::LinkingService::parseLinkedUsers(petition, response);
    EXPECT_FALSE(petition.hasError());
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]->getUserId(), 0u);
    EXPECT_EQ(parsed[1]->getUserId(), 5u);
    EXPECT_TRUE(parsed[1]->getMappings().empty());
}

} // namespace

namespace {

TEST_F(LinkingService, LinkRecordsAreWalkedInOrderAndRequestsPrepared)
{
    EXPECT_EQ(linking->nextLinkInfo(nullptr), nullptr) << "empty list";
    TestLoginLink::Config configA;
    configA.provider = "a";
    TestLoginLink::Config configB;
    configB.provider = "b";
    TestLoginLink& a = addLink(configA);
    TestLoginLink& b = addLink(configB);
    const auto first = linking->nextLinkInfo(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->link.get(), &a);
    EXPECT_TRUE(first->confirmToken.empty());
    EXPECT_TRUE(first->data.empty());
    EXPECT_EQ(first->friends.size(), 0u);
    EXPECT_FALSE(first->statePending);
    EXPECT_EQ(first->confirmType, 0);
    const auto second = linking->nextLinkInfo(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->link.get(), &b);
    EXPECT_EQ(linking->nextLinkInfo(second), nullptr) << "after the last";
    EXPECT_EQ(linking->nextLinkInfo(std::make_shared<ostrel::CorvaneLoginLinkInfo>()), nullptr)
        << "a record that is not in the list";

    // The login service's common data, then its current time-out (60 s with the full
    // connection budget, 10 s more per connection retry used).
    for (int retriesUsed = 0; retriesUsed < 2; ++retriesUsed) {
        ostrel::HttpRequest request("http://localhost/x", ostrel::HttpRequest::POST);
        linking->prepareRequest(request);
        EXPECT_EQ(request.getTimeout(), 60.0f + 10.0f * static_cast<float>(retriesUsed));
        EXPECT_EQ(request.getHeader("Accept"), "application/json");
        EXPECT_EQ(request.getParam("user_id"), "42");
        login->onLoginFailed(ostrel::LoginService::FailureKind::Transport, 0);
    }
}

// The social network's link on this platform: it never connects, and its "not
// connected" answer (code 100) does not stop the chain or reach the error signal.
TEST_F(LinkingService, SocialNetworkLinkIsSkippedQuietly)
{
    auto facebook = std::make_shared<ostrel::PlatformFacebook>();
    linking->addLink(std::make_unique<ostrel::CorvaneLoginFacebookLink>(facebook), true);
    addLink(TestLoginLink::Config {});
    {
        std::lock_guard lock(scriptMutex);
        linkAnswers = { { 200, "{}" } };
        mappingAnswers = { { 200, "[]" } };
    }
    int finished = 0;
    linking->connectLinks(ostrel::Petition(), [&](ostrel::Petition&) { ++finished; });
    ASSERT_TRUE(pumpUntil([&] { return finished == 1 && events.size() == 2; }));
    settle();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(events, (std::vector<std::string> { "linked test new", "friends test new" }));
    EXPECT_EQ(requestsTo("/link").size(), 1u) << "only the connected link asks the backend";

    ostrel::CorvaneLoginFacebookLink link(facebook);
    EXPECT_EQ(link.getProviderName(), "fb");
    EXPECT_FALSE(link.isLinked(ostrel::CorvaneLoginUser(1, { { "x", "fb" } })))
        << "no identity is reported while the network is not connected";
    std::optional<ostrel::Error> seen;
    ostrel::Petition connected
        = link.connect([&](ostrel::Petition& petition) { seen = petition.getError(); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->isError()) << seen->getDescription();
}

} // namespace
