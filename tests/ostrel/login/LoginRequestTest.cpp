// The login request through the services client stack (set-up, body signing, libcurl)
// against scripted login handlers on the loopback server: its url and parameters, the
// growing time-outs, the retry budgets and how the result is delivered.
#include "../net/TestRequestSetup.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/login/DefaultCorvaneLoginStorage.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/TokenProtector.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/util/AppDirectories.h"
#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using brimvale::standin::LoopbackHttpServer;
using brimvale::standin::RawSocketListener;
using brimvale::standin::RecordedRequest;
using namespace std::chrono_literals;

struct Result {
    int32_t code = -1;
    ostrel::Error error;
    std::thread::id thread;
};

class LoginRequest : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/user/[^/]*/[^/]*/login", [this](const httplib::Request&, httplib::Response& response) {
                const size_t index = served++;
                std::function<void(httplib::Response&)> script;
                {
                    std::lock_guard lock(scriptMutex);
                    if (index < scripts.size())
                        script = scripts[index];
                }
                if (script)
                    script(response);
                else
                    signedAnswer(response, R"({"user_id":42,"security_token":"tok","session_id":"s-1"})");
            });
        // The raw listener cuts answers under /cut and drops them everywhere else.
        server.setRawHandler([](int socket, const RecordedRequest& request) {
            if (request.path.rfind("/cut/", 0) == 0)
                RawSocketListener::writeAll(
                    socket, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        });
    }

    // A 200 answer signed as the backend signs it.
    static void signedAnswer(httplib::Response& response, const std::string& body)
    {
        const ostrel::ValidateHttpClient signer(nullptr, kKey);
        response.set_header("x-cv-sign", signer.computeSignature(body));
        response.set_content(body, "application/json");
    }

    void SetUp() override
    {
        users = std::make_shared<ostrel::UserManager>();
        folders = std::make_unique<ostrel::AppDirectories>(ostrel::AppDirectories {
            tempDir().file("local"), tempDir().file("roaming"), tempDir().file("cache") });
        users->setLoginStorage(std::make_unique<ostrel::DefaultCorvaneLoginStorage>(
            ostrel::TransitionAttrStorage::createMain(*folders),
            std::make_shared<ostrel::TokenProtector>(tempDir().file("keys/token.key"))));
        // The current ids the request set-up adds, as the logged-in session provides them.
        ostrel::hooks::userId.install([users = users] { return std::to_string(users->userId()); });
        ostrel::hooks::sessionId.install([users = users] { return users->sessionId(); });
        ostrel::ServicesHttpSettings settings;
        settings.bootstrapKey = kKey;
        settings.setup = brimvale::test::fixedRequestSetup(".localhost");
        stack = ostrel::makeServicesHttpStack(
            std::make_shared<ostrel::CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<ostrel::CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);
        makeService();
    }

    // A new login service with full retry budgets over the same client stack.
    void makeService()
    {
        if (service)
            service->shutdown();
        service = std::make_shared<ostrel::LoginService>();
        service->setUserManager(users);
        service->setHttpClient(stack.main);
        service->setBaseUrl(plainServer().baseUrl());
        service->setAnswerKey(kKey);
        // Records the time-out the login set, then shortens it for the stalling cases.
        service->setRequestHook([this](ostrel::HttpRequest& request) {
            std::lock_guard lock(resultMutex);
            timeouts.push_back(request.getTimeout());
            if (shortTimeout > 0)
                request.setTimeout(shortTimeout);
        });
    }

    void TearDown() override
    {
        service->shutdown();
        stack.main->shutdown();
        stack.lowPriority->shutdown();
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    void script(std::vector<std::function<void(httplib::Response&)>> value)
    {
        std::lock_guard lock(scriptMutex);
        scripts = std::move(value);
    }

    static std::function<void(httplib::Response&)> status(int code)
    {
        return [code](httplib::Response& response) {
            response.status = code;
            response.set_content("status", "text/plain");
        };
    }

    ostrel::LoginService::Callback recorder()
    {
        return [this](ostrel::Petition& petition, int32_t code, const ostrel::AttrDictionary&) {
            std::lock_guard lock(resultMutex);
            results.push_back({ code, petition.getError(), std::this_thread::get_id() });
        };
    }

    // Waits (pumping the dispatcher when there is one) until `count` results arrived.
    bool waitForResults(size_t count, ostrel::KLDispatcher* dispatcher = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (dispatcher)
                dispatcher->update();
            {
                std::lock_guard lock(resultMutex);
                if (results.size() >= count)
                    return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::vector<std::string> paramNames(const RecordedRequest& request, size_t upTo) const
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : ostrel::HttpRequest::decodeParams(request.body)) {
            names.push_back(name);
            if (name == "link_change_code" || names.size() >= upTo)
                break;
        }
        return names;
    }

    static constexpr const char* kKey = "login-test-key";
    std::unique_ptr<ostrel::AppDirectories> folders;
    std::shared_ptr<ostrel::UserManager> users;
    std::shared_ptr<ostrel::LoginService> service;
    ostrel::ServicesHttpStack stack;
    std::atomic<size_t> served { 0 };
    std::mutex scriptMutex;
    std::vector<std::function<void(httplib::Response&)>> scripts;
    std::mutex resultMutex;
    std::vector<Result> results;
    std::vector<float> timeouts;
    float shortTimeout = 0;
};

TEST_F(LoginRequest, ParamsAndTimeoutsTable)
{
    auto device = std::make_shared<ostrel::PlatformDeviceInfo>();
    struct Case {
        const char* name;
        bool withDevice;
        uint64_t userId;
        const char* session;
        const char* privileged;
        bool marketing;
        std::vector<std::string> params;
    };
    const std::vector<std::string> deviceParams = { "device_uid", "device_model", "client_version",
        "UNUSED_client_version", "platform", "platform_store", "os", "device_aid", "device_aid_enabled",
        "device_vendor_id", "device_rooted", "network_connection", "os_language" };
    auto join = [](std::vector<std::string> head, const std::vector<std::string>& middle,
                    const std::vector<std::string>& tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The first run has no stored id: the login carries a new one (never 0), and the
    // answer's id 42 is stored for the next.
    const Case cases[] = {
        { "first run without device", false, 0, "", "", false,
            { "user_id", "security_token", "client_language", "user_id", "link_change",
                "link_change_code" } },
        { "everything", true, 42, "s-1", "p-1", true,
            join({ "user_id", "security_token", "session_id", "marketing_ids[adjust]", "marketing_ids[af]" },
                deviceParams,
                { "client_language", "privileged_session_token", "user_id", "link_change",
                    "link_change_code" }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainServer().clearRequests();
        users->setUserId(c.userId);
        const uint64_t sentId = users->userId();
        EXPECT_NE(sentId, 0u);
        if (c.userId != 0) {
            EXPECT_EQ(sentId, c.userId);
        }
        users->setSecurityToken("tok");
        users->setSessionId(c.session);
        users->setPrivilegedSessionToken(c.privileged);
        service->setDeviceInfo(c.withDevice ? device : nullptr);
        service->setMarketingIdsProvider(c.marketing ? std::function([] {
            return ostrel::LoginService::MarketingIds { { "adjust", "a1" }, { "af", "f1" } };
        })
                                                     : nullptr);
        service->setLinkChange(true, 7);
        results.clear();
        service->login(ostrel::Petition(), recorder());
        ASSERT_TRUE(waitForResults(1));
        EXPECT_EQ(results[0].code, 0);
        EXPECT_FALSE(results[0].error.isError()) << results[0].error.getMessage();

        const auto arrived = plainServer().requests();
        ASSERT_EQ(arrived.size(), 1u);
        const RecordedRequest& request = arrived[0];
        const std::string deviceId = c.withDevice ? device->getDeviceUid() : "";
        EXPECT_EQ(request.path, "/user/" + std::to_string(sentId) + "/" + deviceId + "/login");
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(paramNames(request, 64), c.params);
        const auto pairs = ostrel::HttpRequest::decodeParams(request.body);
        auto value = [&](const std::string& name) {
            for (const auto& [n, v] : pairs) {
                if (n == name)
                    return v;
            }
            return std::string("<absent>");
        };
        EXPECT_EQ(value("security_token"), "tok");
        EXPECT_EQ(value("link_change"), "1");
        EXPECT_EQ(value("link_change_code"), "7");
        EXPECT_EQ(value("client_language"), ostrel::CorvaneLocalization::getLanguage());
        if (c.withDevice) {
            EXPECT_EQ(value("device_uid"), device->getDeviceUid());
            EXPECT_EQ(value("client_version"), device->getAppInfo().getVersion());
            EXPECT_EQ(
                value("network_connection"), std::to_string(device->getNetworkInfo().getReachability()));
            EXPECT_EQ(value("marketing_ids[adjust]"), "a1");
        }
        // Both "user_id" pairs carry the same id.
        for (const auto& [n, v] : pairs) {
            if (n == "user_id") {
                EXPECT_EQ(v, std::to_string(sentId));
            }
        }
        // Success clears the link change.
        EXPECT_FALSE(service->getLinkChange());
        EXPECT_EQ(service->getLinkChangeCode(), 0);
    }

    // Time-outs grow with each connection failure; success restores every counter.
    struct Ladder {
        int failures;
        std::vector<float> timeouts;
        int32_t result;
    };
    const Ladder ladders[] = {
        { 2, { 60, 70, 80 }, 0 },
        { 4, { 60, 70, 80, 90 }, ostrel::LoginService::kResultConnection },
    };
    for (const Ladder& ladder : ladders) {
        SCOPED_TRACE(ladder.failures);
        plainServer().clearRequests();
        served = 0;
        script(std::vector<std::function<void(httplib::Response&)>>(ladder.failures, status(408)));
        results.clear();
        timeouts.clear();
        service->login(ostrel::Petition(), recorder());
        ASSERT_TRUE(waitForResults(1));
        EXPECT_EQ(timeouts, ladder.timeouts);
        EXPECT_EQ(results[0].code, ladder.result);
        EXPECT_EQ(plainServer().countRequests(plainServer().requests().at(0).path), ladder.timeouts.size());
        if (ladder.result == 0) {
            EXPECT_EQ(service->getTokenRetriesLeft(), 5);
            EXPECT_EQ(service->getConnectionRetriesLeft(), 3);
            EXPECT_EQ(service->getLastErrorCode(), -1);
        } else {
            EXPECT_EQ(results[0].error.getMessage(), "There was an error with the connection.");
            EXPECT_EQ(results[0].error.getCode(), 408);
            EXPECT_EQ(results[0].error.getDomain(), "LoginService");
        }
    }
}

TEST_F(LoginRequest, TokenBudgetSpentSendsNothing)
{
    for (int i = 0; i < 6; ++i)
        service->onLoginFailed(ostrel::LoginService::FailureKind::Token, 13);
    service->login(ostrel::Petition(), recorder());
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(results[0].code, ostrel::LoginService::kResultTokenInvalid);
    EXPECT_EQ(results[0].error.getMessage(), "Invalid security token.");
    EXPECT_EQ(results[0].error.getCode(), 13);
    EXPECT_EQ(results[0].error.getDomain(), "LoginService");
    EXPECT_EQ(service->getTokenRetriesLeft(), 0);
    EXPECT_TRUE(plainServer().requests().empty());
}

// Answers that never arrive whole (dropped, cut mid-body, or later than the time-out): each attempt reaches
// the server once and leads to the next; after the fourth the caller hears of it once and nothing more is
// sent.
TEST_F(LoginRequest, TransportFaultsExhaustTheConnectionBudget)
{
    struct Fault {
        const char* name;
        std::function<std::string()> base;
        std::string path;
    };
    plainServer(); // starts the servers
    const Fault faults[] = {
        { "drop", [this] { return plainServer().rawUrl("/drop"); },
            "/drop/user/" + std::to_string(users->userId()) + "//login" },
        { "cut", [this] { return plainServer().rawUrl("/cut"); },
            "/cut/user/" + std::to_string(users->userId()) + "//login" },
        { "stall", [this] { return plainServer().baseUrl(); },
            "/user/" + std::to_string(users->userId()) + "//login" },
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        plainServer().clearRequests();
        served = 0;
        shortTimeout = 1; // the client counts whole seconds
        makeService();
        script(std::vector<std::function<void(httplib::Response&)>>(4, [this](httplib::Response& response) {
            plainServer().sleepUnlessStopped(3s);
            response.set_content("late", "text/plain");
        }));
        service->setBaseUrl(fault.base());
        results.clear();
        timeouts.clear();
        service->login(ostrel::Petition(), recorder());
        ASSERT_TRUE(waitForResults(1));
        EXPECT_EQ(results[0].code, ostrel::LoginService::kResultConnection);
        EXPECT_EQ(timeouts, (std::vector<float> { 60, 70, 80, 90 }));
        EXPECT_EQ(plainServer().countRequests(fault.path), 4u);
        EXPECT_EQ(service->getConnectionRetriesLeft(), 0);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_EQ(plainServer().countRequests(fault.path), 4u);
    }
}

TEST_F(LoginRequest, DeliveryThroughTheMainDispatcherAndSupersededLogin)
{
    auto dispatcher = ostrel::KLDispatcher::create();
    service->setMainDispatcher(dispatcher);
    // The first answer is slow; a second login supersedes it and alone reports.
    script({ [this](httplib::Response& response) {
        plainServer().sleepUnlessStopped(300ms);
        response.set_content("{}", "application/json");
    } });
    service->login(ostrel::Petition(), recorder());
    while (served.load() == 0)
        std::this_thread::sleep_for(2ms);
    service->login(ostrel::Petition(), recorder());
    ASSERT_TRUE(waitForResults(1, dispatcher.get()));
    EXPECT_EQ(results[0].thread, std::this_thread::get_id());
    std::this_thread::sleep_for(400ms);
    for (int i = 0; i < 5; ++i)
        dispatcher->update();
    EXPECT_EQ(results.size(), 1u);
    dispatcher->shutdown();
}

} // namespace

namespace {

// Login and linking secrets never reach a request dump.
TEST(LoginRequestSecrets, DumpsRedactTokens)
{
    ostrel::HttpRequest request("https://localhost/user/1//login", ostrel::HttpRequest::POST);
    const char* secrets[]
        = { "security_token", "privileged_session_token", "fb_access_token", "confirm_link_token" };
    for (const char* name : secrets)
        request.addParam(name, std::string("value-of-") + name);
    const std::string dump = request.dump();
    for (const char* name : secrets)
        EXPECT_EQ(dump.find(std::string("value-of-") + name), std::string::npos) << name;
}

} // namespace

namespace {

// The login carries the player's credentials: release builds send it over https only.
TEST(LoginRequestSecrets, BaseUrlMustBeHttpsInRelease)
{
    struct Row {
        const char* url;
        bool release;
        bool accepted;
    };
    const Row rows[] = {
        { "https://backend.example", true, true },
        { "http://backend.example", true, false },
        { "http://127.0.0.1:8080", false, true },
        { "https://backend.example", false, true },
        { "ftp://backend.example", false, false },
        { "", true, false },
        { "HTTPS-not-a-scheme", true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(ostrel::LoginService::acceptsBaseUrl(row.url, row.release), row.accepted);
    }
    // This build's own rule applies to the service's address and to the hook.
    ostrel::LoginService service;
    EXPECT_EQ(service.setBaseUrl("http://127.0.0.1:1"), !ostrel::LoginService::kReleaseBuild);
    EXPECT_TRUE(service.setBaseUrl("https://backend.example"));
    EXPECT_EQ(service.buildUrl("login").rfind("https://backend.example/user/", 0), 0u);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(service.setBaseUrl("ftp://backend.example"));
    testing::internal::GetCapturedStderr();
    ostrel::hooks::baseUrl.install([] { return std::string("ftp://backend.example"); });
    EXPECT_EQ(service.buildUrl("login").rfind("/user/", 0), 0u) << "a refused address is left out";
    ostrel::hooks::baseUrl.uninstall();
}

} // namespace
