#include "ostrel/gameload/CheckBanStep.h"
#include "ostrel/gameload/GameLoadManager.h"
#include "ostrel/gameload/InitGameStep.h"
#include "ostrel/gameload/LoginStep.h"
#include "ostrel/gameload/ParseGameDataStep.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/login/BanInfo.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/support/ICustomerSupport.h"
#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace ostrel;

AttrDictionary parse(const std::string& json)
{
    AttrDictionary document;
    JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(json, document)) << json;
    return document;
}

class RecordingDelegate : public IGameLoadDelegate {
public:
    void onCheckPrivileges(Step& step) override
    {
        calls.push_back("privileges");
        step.finish();
    }
    void onInitGame(Step& step) override
    {
        calls.push_back("initGame");
        step.finish();
    }
    void showBanAlert(const BanAlert& alert) override { banAlerts.push_back(alert); }
    void showLoginErrorAlert(const LoginErrorAlert& alert) override { loginAlerts.push_back(alert); }
    void onGameLoadFinished() override { calls.push_back("finished"); }

    std::vector<std::string> calls;
    std::vector<BanAlert> banAlerts;
    std::vector<LoginErrorAlert> loginAlerts;
};

class RecordingSupport : public ICustomerSupport {
public:
    void contact(const AttrList& details) override { requests.push_back(details.toString()); }
    std::vector<std::string> requests;
};

class GameLoadSteps : public ::testing::Test {
protected:
    void TearDown() override
    {
        hooks::alertAction.uninstall();
        hooks::userAgreement.uninstall();
        LoginService::legalAgreementHandled = false;
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
    }
    // Runs the main-thread dispatcher until nothing is left.
    static void pump(KLDispatcher& main)
    {
        for (int i = 0; i < 20; ++i)
            main.update();
    }
};

TEST_F(GameLoadSteps, PipelineRunsItsEightStepsInOrderFromTheServicesRecord)
{
    FrameworkConfiguration config;
    config.loginServiceEnabled = true;
    config.marketingAttributionEnabled = true;
    Services::configure(config);
    ASSERT_TRUE(Services::initialize());
    RecordingDelegate delegate;
    GameLoadManager manager(&delegate, GameLoadManager::handlesFromServices());

    std::vector<std::string> names;
    for (const auto& step : manager.getStepManager().getSteps())
        names.push_back(step->getName());
    EXPECT_EQ(names,
        (std::vector<std::string> { "ValidateGameServicesStep", "LoadLocalizationsStep",
            "CheckPrivilegesStep", "LoginStep", "ParseGameDataStep", "CheckSuggestedUpgradeStep",
            "CheckBanStep", "InitGameStep" }));
    EXPECT_EQ(manager.getStep<LoginStep>()->getLoginService(), Services::getInstance().loginService);
    EXPECT_EQ(
        manager.getStep<ParseGameDataStep>()->getAttribution(), Services::getInstance().marketingAttribution);

    KLDispatcher& main = *Services::getInstance().mainThreadDispatcher;
    manager.start();
    pump(main);
    // Without a localisation service the tables step finishes at once; the login flow
    // finishes the login and game-data steps.
    EXPECT_EQ(delegate.calls, std::vector<std::string> { "privileges" });
    ASSERT_EQ(manager.getStepManager().getCurrentStep(), manager.getStep<LoginStep>());
    manager.getStep<LoginStep>()->finish();
    pump(main);
    manager.getStep<ParseGameDataStep>()->applyGameData(parse(R"({"marketing_attribution_timeout": 90})"));
    EXPECT_EQ(Services::getInstance().marketingAttribution->getAttributionTimeout(), 90);
    manager.getStep<ParseGameDataStep>()->finish();
    pump(main);
    EXPECT_EQ(delegate.calls, (std::vector<std::string> { "privileges", "initGame", "finished" }));
    EXPECT_TRUE(manager.getStepManager().isFinished());
}

TEST_F(GameLoadSteps, NextStepStartsOnTheMainThreadWhateverThreadFinished)
{
    auto main = KLDispatcher::create();
    StepManager steps(main);
    std::vector<std::thread::id> startedOn;
    steps.onStepStarted = [&](Step&) { startedOn.push_back(std::this_thread::get_id()); };
    steps.addStep(std::make_unique<LoginStep>());
    steps.addStep(std::make_unique<ParseGameDataStep>());
    steps.start();
    std::thread worker([&] { steps.getSteps()[0]->finish(); });
    worker.join();
    EXPECT_FALSE(steps.getSteps()[1]->isRunning());
    pump(*main);
    EXPECT_TRUE(steps.getSteps()[1]->isRunning());
    EXPECT_EQ(
        startedOn, (std::vector<std::thread::id> { std::this_thread::get_id(), std::this_thread::get_id() }));
    main->shutdown();
}

TEST_F(GameLoadSteps, BanDecision)
{
    struct Case {
        const char* answer;
        bool alertShown;
    };
    const Case cases[] = {
        { R"({"ban_info": {"type": 1, "marked_at": 0, "duration": 172800, "title_key": "t", "message_key": "m"}})",
            true },
        { R"({"ban_info": {"type": 1, "duration": 86400, "title_key": "t", "message_key": "m"}})", true },
        { R"({"ban_info": {"type": 1, "marked_at": 1700000000}})", false },
        { R"({"ban_info": {"type": 0}})", false },
        { R"({})", false },
        { R"({"ban_info": "banned"})", false },
        { R"({"ban_info": {"type": "1", "marked_at": "0"}})", false },
        { R"({"ban_info": {"type": true}})", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto login = std::make_shared<LoginService>();
        login->applyLoginAnswer(parse(c.answer));
        std::vector<BanAlert> alerts;
        CheckBanStep step;
        step.setServices([&](const BanAlert& alert) { alerts.push_back(alert); }, login);
        step.start();
        EXPECT_EQ(alerts.size(), c.alertShown ? 1u : 0u);
        EXPECT_EQ(step.isRunning(), c.alertShown);
        EXPECT_EQ(step.isDone(), !c.alertShown);
    }
    auto login = std::make_shared<LoginService>();
    login->applyLoginAnswer(parse(
        R"({"ban_info": {"type": 2, "marked_at": 0, "duration": 172800, "title_key": "t", "message_key": "m"}})"));
    std::vector<BanAlert> alerts;
    CheckBanStep step;
    step.setServices([&](const BanAlert& alert) { alerts.push_back(alert); }, login);
    step.start();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].titleKey, "t");
    EXPECT_EQ(alerts[0].messageKey, "m");
    EXPECT_EQ(alerts[0].days, 2);
}

TEST_F(GameLoadSteps, DurationDays)
{
    const std::pair<double, int32_t> cases[] = { { 0, 0 }, { 86399, 0 }, { 86400, 1 }, { 129600, 1 },
        { 172800, 2 }, { -86400, -1 }, { 1e300, INT32_MAX } };
    for (const auto& [seconds, days] : cases) {
        BanInfo info;
        info.duration = seconds;
        EXPECT_EQ(info.getDurationDays(), days) << seconds;
    }
}

TEST_F(GameLoadSteps, InitGameStepCallsConfigureThenGameControl)
{
    std::vector<std::string> calls;
    struct Delegate : RecordingDelegate {
        std::vector<std::string>* log = nullptr;
        void onInitGame(Step&) override { log->push_back("gameControl"); }
    } delegate;
    delegate.log = &calls;
    GameLoadManager manager(&delegate, {});
    InitGameStep& step = *manager.getStep<InitGameStep>();
    EXPECT_FALSE(step.hasOnStart());
    int errors = 0;
    step.setOnConfigure([&](InitGameStep&) { calls.push_back("configure"); });
    step.start();
    EXPECT_EQ(calls, (std::vector<std::string> { "configure", "gameControl" }));
    EXPECT_TRUE(step.isRunning());

    // A second on-error callable replaces the first.
    step.setOnError([&](int32_t, const Error&) { errors += 1; });
    step.setOnError([&](int32_t, const Error&) { errors += 10; });
    step.fail(3, Error("broken", 3, "Login"));
    EXPECT_EQ(errors, 10);
}

TEST_F(GameLoadSteps, LoginErrorAlertAndContact)
{
    int actions = 0;
    hooks::alertAction.install([&] { ++actions; });
    RecordingDelegate delegate;

    // Without customer support: no contact button, the action hook only.
    GameLoadManager plain(&delegate, {});
    plain.showLoginErrorAlert(4, Error("Service unavailable", 503, "Login"));
    ASSERT_EQ(delegate.loginAlerts.size(), 1u);
    EXPECT_EQ(delegate.loginAlerts[0].buttons,
        std::vector<LoginErrorAlert::Button> { LoginErrorAlert::Button::Restart });
    plain.onContactPressed("help");
    EXPECT_EQ(actions, 1);

    auto support = std::make_shared<RecordingSupport>();
    GameLoadManager::Handles handles;
    handles.customerSupport = support;
    GameLoadManager manager(&delegate, handles);
    manager.setLoginErrorTexts(7, { "upgrade_title", "upgrade_message", true, true });
    manager.onContactPressed("no error yet");
    manager.getStep<InitGameStep>()->fail(7, Error("Service unavailable", 503, "Login"));
    ASSERT_EQ(delegate.loginAlerts.size(), 2u);
    const LoginErrorAlert& alert = delegate.loginAlerts[1];
    EXPECT_EQ(alert.titleKey, "upgrade_title");
    EXPECT_EQ(alert.messageKey, "upgrade_message");
    EXPECT_EQ(alert.buttons,
        (std::vector<LoginErrorAlert::Button> { LoginErrorAlert::Button::Restart,
            LoginErrorAlert::Button::Upgrade, LoginErrorAlert::Button::Contact }));
    manager.onAlertButton(LoginErrorAlert::Button::Contact, "text");
    manager.onAlertButton(LoginErrorAlert::Button::Restart);
    ASSERT_EQ(support->requests.size(), 2u);
    AttrList first;
    first.push(std::string("no error yet"));
    AttrList second;
    second.push(std::string("text"));
    second.push(int32_t(503));
    EXPECT_EQ(support->requests[0], first.toString());
    EXPECT_EQ(support->requests[1], second.toString());
    EXPECT_EQ(actions, 4);
}

TEST_F(GameLoadSteps, LegalAgreementReminder)
{
    std::vector<std::pair<UserAgreement::IsSkippable, int32_t>> prompts;
    hooks::userAgreement.install(
        [&](UserAgreement::IsSkippable skippable, int32_t age) { prompts.emplace_back(skippable, age); });

    LoginService hidden;
    hidden.applyLoginAnswer(parse(R"({"legal_agreement": {"display": false, "skippable": true}})"));
    LoginService malformed;
    malformed.applyLoginAnswer(parse(R"({"legal_agreement": {"display": "yes"}})"));
    hudInputSignal.emit();
    EXPECT_TRUE(prompts.empty());

    LoginService shown;
    shown.applyLoginAnswer(
        parse(R"({"legal_agreement": {"display": true, "skippable": true, "default_age": 16}})"));
    hudInputSignal.emit();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].first, UserAgreement::IsSkippable::Yes);
    EXPECT_EQ(prompts[0].second, 16);
    LoginService::legalAgreementHandled = true;
    hudInputSignal.emit();
    EXPECT_EQ(prompts.size(), 1u);
    // Without a hook the reminder does nothing.
    LoginService::legalAgreementHandled = false;
    hooks::userAgreement.uninstall();
    hudInputSignal.emit();
}

} // namespace
