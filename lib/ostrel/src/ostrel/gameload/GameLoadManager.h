#pragma once

#include "ostrel/gameload/IGameLoadDelegate.h"
#include "ostrel/gameload/Step.h"
#include "ostrel/gameload/StepManager.h"
#include "ostrel/login/LoginWire.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

class CheckBanStep;
class CheckPrivilegesStep;
class CheckSuggestedUpgradeStep;
class CorvaneLocalization;
class ICustomerSupport;
class IDispatcher;
class InitGameStep;
class LoadLocalizationsStep;
class LoginService;
class LoginStep;
class MarketingAttributionManager;
class ParseGameDataStep;
class ValidateGameServicesStep;

// The game-load pipeline: eight steps, made in this order and run one after the other
// on the main thread: validate the game services, load the localisations, check
// privileges, log in, parse the game data, check a suggested upgrade, check a ban,
// initialise the game. Each step is prepared (wired to the manager, the game's delegate
// and its services) before it is added, so everything is in place before it can start.
// Main thread only; the delegate must outlive the manager.
class GameLoadManager {
public:
    // The framework services the pipeline uses; any may be empty (switched off).
    struct Handles {
        std::shared_ptr<LoginService> loginService;
        std::shared_ptr<CorvaneLocalization> localization;
        std::shared_ptr<MarketingAttributionManager> marketingAttribution;
        std::shared_ptr<IDispatcher> mainThreadDispatcher;
        // The contact button of the login-error alert is offered only with one.
        std::shared_ptr<ICustomerSupport> customerSupport;
    };
    // Title and message keys and the buttons of the login-error alert of one error kind.
    struct LoginErrorTexts {
        std::string titleKey;
        std::string messageKey;
        bool offerUpgrade = false;
        bool allowContact = true;
    };

    GameLoadManager(IGameLoadDelegate* delegate, Handles handles);
    // The handles of the framework's services record.
    static Handles handlesFromServices(std::shared_ptr<ICustomerSupport> customerSupport = nullptr);
    ~GameLoadManager();

    void start();
    StepManager& getStepManager() { return stepManager; }
    template <typename T> T* getStep() const
    {
        for (const auto& step : stepManager.getSteps())
            if (auto* typed = dynamic_cast<T*>(step.get()))
                return typed;
        return nullptr;
    }

    void prepareLoadLocalizationsStep(LoadLocalizationsStep& step);
    void prepareCheckPrivilegesStep(CheckPrivilegesStep& step);
    void prepareLoginStep(LoginStep& step);
    void prepareParseGameDataStep(ParseGameDataStep& step);
    void prepareCheckSuggestedUpgradeStep(CheckSuggestedUpgradeStep& step);
    void prepareCheckBanStep(CheckBanStep& step);
    void prepareInitGameStep(InitGameStep& step);

    // The InitGameStep handlers: configuration (hands the login values to the game) and
    // failure (shows the login-error alert).
    void onInitGameConfigure(InitGameStep& step);
    void onInitGameError(StepError<InitGameStep>::Error code, const Error& error);
    // The login step's handlers: a successful login's data is kept for the game (see
    // setLoginValues); a failed login shows the login-error alert of its kind.
    void onLoginResult(const AttrDictionary& data);
    void onLoginError(int32_t result, const Error& error);

    // The two values handed to the delegate when InitGameStep is configured (the second,
    // then the first), and the 64-bit value copied into ParseGameDataStep's result.
    void setLoginValues(AttrDictionary loginData, AttrDictionary messages);
    void setParsedValue(int64_t value) { parsedValue = value; }
    int64_t getParsedValue() const { return parsedValue; }
    // The alert kind of a login error, from the login error table by its text.
    static int32_t loginAlertKind(const Error& error)
    {
        return static_cast<int32_t>(login_wire::loginAlertKind(error.getMessage()));
    }

    // The login-error alert: keeps the error, builds the alert for its kind and hands
    // it to the delegate.
    void setLoginErrorTexts(int32_t kind, LoginErrorTexts texts) { loginErrorTexts[kind] = std::move(texts); }
    void showLoginErrorAlert(int32_t kind, const Error& error);
    // A button of the alert was pressed; `text` goes with the contact request.
    void onAlertButton(LoginErrorAlert::Button button, const std::string& text = {});
    // The contact button: with a customer-support service, opens a contact request with
    // the text and, when the last login error is an error, its code. Then, in every
    // case, the application's alert action.
    void onContactPressed(const std::string& text);

    const Error& getLastLoginError() const { return lastLoginError; }
    void setLastLoginError(Error error) { lastLoginError = std::move(error); }

private:
    IGameLoadDelegate* delegate;
    Handles handles;
    StepManager stepManager;
    Error lastLoginError;
    std::map<int32_t, LoginErrorTexts> loginErrorTexts;
    AttrDictionary loginData;
    AttrDictionary loginMessages;
    bool loginValuesPending = false;
    int64_t parsedValue = 0;
};

} // namespace ostrel
