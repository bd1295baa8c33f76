#include "ostrel/gameload/GameLoadManager.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/gameload/CheckBanStep.h"
#include "ostrel/gameload/CheckPrivilegesStep.h"
#include "ostrel/gameload/CheckSuggestedUpgradeStep.h"
#include "ostrel/gameload/InitGameStep.h"
#include "ostrel/gameload/LoadLocalizationsStep.h"
#include "ostrel/gameload/LoginStep.h"
#include "ostrel/gameload/ParseGameDataStep.h"
#include "ostrel/gameload/ValidateGameServicesStep.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/support/ICustomerSupport.h"
#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

GameLoadManager::GameLoadManager(IGameLoadDelegate* delegate_, Handles handles_)
    : delegate(delegate_)
    , handles(std::move(handles_))
    , stepManager(handles.mainThreadDispatcher)
{
    stepManager.addStep(std::make_unique<ValidateGameServicesStep>());
    // The login-error alert of each kind of the login error table.
    LoginErrorTexts restart;
    restart.titleKey = "tid_login_error_title";
    restart.messageKey = "tid_login_error_restart_message";
    setLoginErrorTexts(static_cast<int32_t>(login_wire::LoginAlertKind::Restart), restart);
    LoginErrorTexts upgradeTexts;
    upgradeTexts.titleKey = "tid_login_error_title";
    upgradeTexts.messageKey = "tid_login_error_upgrade_message";
    upgradeTexts.offerUpgrade = true;
    setLoginErrorTexts(static_cast<int32_t>(login_wire::LoginAlertKind::Upgrade), upgradeTexts);

    auto localizations = std::make_unique<LoadLocalizationsStep>();
    prepareLoadLocalizationsStep(*localizations);
    stepManager.addStep(std::move(localizations));
    auto privileges = std::make_unique<CheckPrivilegesStep>();
    prepareCheckPrivilegesStep(*privileges);
    stepManager.addStep(std::move(privileges));
    auto login = std::make_unique<LoginStep>();
    prepareLoginStep(*login);
    stepManager.addStep(std::move(login));
    auto gameData = std::make_unique<ParseGameDataStep>();
    prepareParseGameDataStep(*gameData);
    stepManager.addStep(std::move(gameData));
    auto upgrade = std::make_unique<CheckSuggestedUpgradeStep>();
    prepareCheckSuggestedUpgradeStep(*upgrade);
    stepManager.addStep(std::move(upgrade));
    auto ban = std::make_unique<CheckBanStep>();
    prepareCheckBanStep(*ban);
    stepManager.addStep(std::move(ban));
    auto initGame = std::make_unique<InitGameStep>();
    prepareInitGameStep(*initGame);
    stepManager.addStep(std::move(initGame));

    stepManager.onFinished = [this] {
        if (delegate)
            delegate->onGameLoadFinished();
    };
}

GameLoadManager::~GameLoadManager() = default;

GameLoadManager::Handles GameLoadManager::handlesFromServices(
    std::shared_ptr<ICustomerSupport> customerSupport)
{
    Services& services = Services::getInstance();
    Handles handles;
    handles.loginService = services.loginService;
    handles.localization = services.localization;
    handles.marketingAttribution = services.marketingAttribution;
    handles.mainThreadDispatcher = services.mainThreadDispatcher;
    handles.customerSupport = std::move(customerSupport);
    return handles;
}

void GameLoadManager::start()
{
    stepManager.start();
}

void GameLoadManager::prepareLoadLocalizationsStep(LoadLocalizationsStep& step)
{
    step.setLocalization(handles.localization);
}

void GameLoadManager::prepareCheckPrivilegesStep(CheckPrivilegesStep& step)
{
    IGameLoadDelegate* target = delegate;
    step.setGameControl([target](Step& controlled) {
        if (target)
            target->onCheckPrivileges(controlled);
    });
}

void GameLoadManager::prepareLoginStep(LoginStep& step)
{
    step.setServiceHandles(handles.loginService, handles.marketingAttribution);
    step.setOnResult([this](StepResult<LoginStep>::Result& result) { onLoginResult(result.data); });
    step.setOnError(
        [this](StepError<LoginStep>::Error code, const Error& error) { onLoginError(code, error); });
}

void GameLoadManager::prepareParseGameDataStep(ParseGameDataStep& step)
{
    step.setServiceHandles(handles.loginService, handles.marketingAttribution);
    step.setOnResult([this](StepResult<ParseGameDataStep>::Result& result) { result.value = parsedValue; });
}

void GameLoadManager::onLoginResult(const AttrDictionary& data)
{
    const AttrDictionary& messages = data.getDictionary("messages");
    setLoginValues(data, messages);
    setParsedValue(data.getValue("user_id").toLong());
}

void GameLoadManager::onLoginError(int32_t, const Error& error)
{
    showLoginErrorAlert(loginAlertKind(error), error);
}

void GameLoadManager::setLoginValues(AttrDictionary data, AttrDictionary messages)
{
    loginData = std::move(data);
    loginMessages = std::move(messages);
    loginValuesPending = true;
}

void GameLoadManager::prepareCheckSuggestedUpgradeStep(CheckSuggestedUpgradeStep& step)
{
    step.setLoginService(handles.loginService);
}

void GameLoadManager::prepareCheckBanStep(CheckBanStep& step)
{
    IGameLoadDelegate* target = delegate;
    step.setServices(
        [target](const BanAlert& alert) {
            if (target)
                target->showBanAlert(alert);
        },
        handles.loginService);
}

void GameLoadManager::prepareInitGameStep(InitGameStep& step)
{
    step.setOnConfigure([this](InitGameStep& configured) { onInitGameConfigure(configured); });
    step.setOnError(
        [this](StepError<InitGameStep>::Error code, const Error& error) { onInitGameError(code, error); });
    IGameLoadDelegate* target = delegate;
    step.setGameControl([target](Step& controlled) {
        if (target)
            target->onInitGame(controlled);
    });
}

void GameLoadManager::onInitGameConfigure(InitGameStep&)
{
    // The login values go to the game once: the messages first, then the login data.
    if (!loginValuesPending)
        return;
    loginValuesPending = false;
    if (!delegate)
        return;
    delegate->onLoginMessages(loginMessages);
    delegate->onLoginData(loginData);
}

void GameLoadManager::onInitGameError(StepError<InitGameStep>::Error code, const Error& error)
{
    showLoginErrorAlert(code, error);
}

void GameLoadManager::showLoginErrorAlert(int32_t kind, const Error& error)
{
    lastLoginError = error;
    LoginErrorAlert alert;
    alert.kind = kind;
    alert.error = error;
    LoginErrorTexts texts;
    if (auto found = loginErrorTexts.find(kind); found != loginErrorTexts.end())
        texts = found->second;
    alert.titleKey = texts.titleKey;
    alert.messageKey = texts.messageKey;
    alert.buttons.push_back(LoginErrorAlert::Button::Restart);
    if (texts.offerUpgrade)
        alert.buttons.push_back(LoginErrorAlert::Button::Upgrade);
    if (texts.allowContact && handles.customerSupport)
        alert.buttons.push_back(LoginErrorAlert::Button::Contact);
    if (delegate)
        delegate->showLoginErrorAlert(alert);
}

void GameLoadManager::onAlertButton(LoginErrorAlert::Button button, const std::string& text)
{
    if (button == LoginErrorAlert::Button::Contact) {
        onContactPressed(text);
        return;
    }
    hooks::alertAction.tryCall();
}

void GameLoadManager::onContactPressed(const std::string& text)
{
    if (handles.customerSupport) {
        AttrList details;
        details.push(text);
        if (lastLoginError.isError())
            details.push(lastLoginError.getCode());
        handles.customerSupport->contact(details);
    }
    hooks::alertAction.tryCall();
}

} // namespace ostrel
