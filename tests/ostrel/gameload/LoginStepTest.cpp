// The login in the game-load pipeline: the login step runs the real login (through the
// request stack to scripted, signed loopback handlers), its success hands the login
// values to the game once when the game is initialised, and its failure shows the alert
// of the error's kind.
#include "../net/TestRequestSetup.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/gameload/GameLoadManager.h"
#include "ostrel/gameload/InitGameStep.h"
#include "ostrel/gameload/LoginStep.h"
#include "ostrel/gameload/ParseGameDataStep.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/AttrValue.h"
#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ostrel;
using namespace std::chrono_literals;

class RecordingDelegate : public IGameLoadDelegate {
public:
    void onCheckPrivileges(Step& step) override { step.finish(); }
    void onInitGame(Step& step) override
    {
        calls.push_back("initGame");
        step.finish();
    }
    void showBanAlert(const BanAlert&) override { }
    void showLoginErrorAlert(const LoginErrorAlert& alert) override { alerts.push_back(alert); }
    void onGameLoadFinished() override { calls.push_back("finished"); }
    void onLoginMessages(const AttrDictionary& messages) override
    {
        calls.push_back("messages " + messages.getValue("welcome").toString());
    }
    void onLoginData(const AttrDictionary& data) override
    {
        calls.push_back("data " + data.getValue("user_id").toString());
    }

    std::vector<std::string> calls;
    std::vector<LoginErrorAlert> alerts;
};

class GameLoadLogin : public brimvale::test::LoopbackHttpFixture {
protected:
    static constexpr const char* kKey = "game-load-key";

    void addRoutes(brimvale::standin::LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/user/[^/]*/[^/]*/login", [this](const httplib::Request&, httplib::Response& response) {
                std::string body;
                int status = 0;
                {
                    std::lock_guard lock(mutex);
                    body = answerBody;
                    status = answerStatus;
                }
                response.status = status;
                response.set_header("x-cv-sign", ValidateHttpClient(nullptr, kKey).computeSignature(body));
                response.set_content(body, "application/json");
            });
    }

    void SetUp() override
    {
        ServicesHttpSettings settings;
        settings.bootstrapKey = kKey;
        settings.setup = brimvale::test::fixedRequestSetup(".localhost");
        stack = makeServicesHttpStack(std::make_shared<CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);
        main = KLDispatcher::create();
        users = std::make_shared<UserManager>();
        users->setUserId(31);
        service = std::make_shared<LoginService>();
        service->setUserManager(users);
        service->setHttpClient(stack.main);
        service->setMainDispatcher(main);
        service->setBaseUrl(plainServer().baseUrl());
        service->setAnswerKey(kKey);
        service->installIdHooks();
    }

    void TearDown() override
    {
        service->shutdown();
        stack.main->shutdown();
        stack.lowPriority->shutdown();
        main->shutdown();
        hooks::userId.uninstall();
        hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    void answer(int status, std::string body)
    {
        std::lock_guard lock(mutex);
        answerStatus = status;
        answerBody = std::move(body);
    }

    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            main->update();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    GameLoadManager::Handles handles()
    {
        GameLoadManager::Handles value;
        value.loginService = service;
        value.mainThreadDispatcher = main;
        return value;
    }

    ServicesHttpStack stack;
    std::shared_ptr<KLDispatcher> main;
    std::shared_ptr<UserManager> users;
    std::shared_ptr<LoginService> service;
    std::mutex mutex;
    int answerStatus = 200;
    std::string answerBody;
};

TEST_F(GameLoadLogin, SuccessFinishesTheStepAndTheValuesReachTheGameOnce)
{
    answer(200,
        R"({"user_id":31,"security_token":"t","session_id":"s","messages":{"welcome":"hi"},"config":{},"user":{}})");
    // The credentials need a place to go.
    struct MemoryStorage : ICorvaneLoginStorage {
        int64_t id = -1;
        std::string token;
        bool setUserId(int64_t value) override { return id = value, true; }
        bool setSecurityToken(const std::string& value) override { return token = value, true; }
        bool setUserHasRegistered(bool) override { return true; }
        bool getUserId(int64_t& value) override { return value = id, id >= 0; }
        bool getSecurityToken(std::string& value) override { return value = token, !token.empty(); }
        bool getUserHasRegistered(bool&) override { return false; }
        bool hasUserId() override { return id >= 0; }
        bool hasSecurityToken() override { return !token.empty(); }
        bool hasUserHasRegistered() override { return false; }
    };
    users->setLoginStorage(std::make_unique<MemoryStorage>());
    RecordingDelegate delegate;
    GameLoadManager manager(&delegate, handles());
    manager.start();
    LoginStep& login = *manager.getStep<LoginStep>();
    ASSERT_TRUE(pumpUntil([&] { return login.isDone(); }));
    EXPECT_EQ(login.getProgress(), 1.0f);
    EXPECT_FALSE(login.getError().isError());
    EXPECT_TRUE(delegate.alerts.empty());

    // The parse step's result copies the kept 64-bit value (the user id).
    ParseGameDataStep& parse = *manager.getStep<ParseGameDataStep>();
    ASSERT_TRUE(pumpUntil([&] { return parse.isRunning(); }));
    StepResult<ParseGameDataStep>::Result result;
    parse.deliver(result);
    EXPECT_EQ(result.value, 31);
    parse.finish();

    // InitGameStep's configuration hands the messages over, then the login data; its
    // on-start callable stays empty; a second start hands nothing over again.
    ASSERT_TRUE(pumpUntil([&] { return manager.getStepManager().isFinished(); }));
    EXPECT_EQ(
        delegate.calls, (std::vector<std::string> { "messages hi", "data 31", "initGame", "finished" }));
    InitGameStep& init = *manager.getStep<InitGameStep>();
    EXPECT_FALSE(init.hasOnStart());
    init.start();
    EXPECT_EQ(delegate.calls.size(), 5u);
    EXPECT_EQ(delegate.calls.back(), "initGame");
}

TEST_F(GameLoadLogin, FailureKeepsTheErrorAndShowsTheAlertOfItsKind)
{
    struct Row {
        const char* name;
        int status;
        std::string body;
        std::vector<LoginErrorAlert::Button> buttons;
        std::string messageKey;
    };
    using B = LoginErrorAlert::Button;
    const Row rows[] = {
        { "upgrade", 400, R"({"error":{"code":3}})", { B::Restart, B::Upgrade },
            "tid_login_error_upgrade_message" },
        { "restart", 400, R"({"error":{"code":12}})", { B::Restart }, "tid_login_error_restart_message" },
        { "refined code keeps its kind", 400, R"({"error":{"code":1},"http_code":503})",
            { B::Restart, B::Upgrade }, "tid_login_error_upgrade_message" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answer(row.status, row.body);
        RecordingDelegate delegate;
        GameLoadManager manager(&delegate, handles());
        manager.start();
        LoginStep& login = *manager.getStep<LoginStep>();
        ASSERT_TRUE(pumpUntil([&] { return !delegate.alerts.empty(); }));
        EXPECT_FALSE(login.isDone());
        EXPECT_TRUE(login.getError().isError());
        EXPECT_EQ(delegate.alerts[0].buttons, row.buttons);
        EXPECT_EQ(delegate.alerts[0].messageKey, row.messageKey);
        EXPECT_EQ(manager.getLastLoginError().getMessage(), login.getError().getMessage());
    }
}

TEST_F(GameLoadLogin, WithoutALoginServiceTheStepFinishesAtOnce)
{
    LoginStep step;
    step.start();
    EXPECT_TRUE(step.isDone());
    EXPECT_EQ(step.getProgress(), 1.0f);
}

} // namespace
