#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/gameload/Step.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <functional>
#include <memory>

namespace ostrel {

class LoginService;
class LoginStep;
class MarketingAttributionManager;

// A successful login's data ("config", "user" and the rest of the answer).
template <> struct StepResult<LoginStep> {
    struct Result {
        AttrDictionary data;
    };
};

// Logs the player in to the backend. Starting calls the before-login callback, then the
// on-start and on-configure callables (the login-started callbacks), then runs the login
// through the login service; without a login service the step finishes at once. A
// successful login hands its data on (the result callable) and finishes the step; a
// failed one keeps the error and reports it through the on-error callable with the
// login's result code. Main thread; the login's answer arrives on the main thread when
// the login service has a main-thread dispatcher.
class LoginStep : public Step,
                  public IConfigurableStep<LoginStep>,
                  public IErrorThrowerStep<LoginStep>,
                  public IResultDataStep<LoginStep> {
public:
    LoginStep()
        : Step("LoginStep")
    {
    }
    ~LoginStep() override;

    void setOnStart(IConfigurableStep::Callback callback) override { onStart = std::move(callback); }
    void setOnConfigure(IConfigurableStep::Callback callback) override { onConfigure = std::move(callback); }
    void setOnError(IErrorThrowerStep::Callback callback) override { onError = std::move(callback); }
    void setOnResult(IResultDataStep::Callback callback) override { onResult = std::move(callback); }

    // The login service and the marketing attribution manager, set together (either
    // may be empty when switched off).
    void setServiceHandles(std::shared_ptr<LoginService> loginService_,
        std::shared_ptr<MarketingAttributionManager> attribution_)
    {
        loginService = std::move(loginService_);
        attribution = std::move(attribution_);
    }
    const std::shared_ptr<LoginService>& getLoginService() const { return loginService; }
    const std::shared_ptr<MarketingAttributionManager>& getAttribution() const { return attribution; }
    void setBeforeLogin(std::function<void()> callback) { beforeLogin = std::move(callback); }

    // Runs the login through the login service (see the class comment).
    void login();
    const Error& getError() const { return error; }
    void setError(Error value) { error = std::move(value); }

    void fail(typename StepError<LoginStep>::Error code, const Error& error)
    {
        if (onError)
            onError(code, error);
    }
    void deliver(typename StepResult<LoginStep>::Result& result)
    {
        if (onResult)
            onResult(result);
    }

    // The login reports its progress up to 0.99 only: the step completes through
    // finish(), never through its progress.
    void setProgress(float value) override { Step::setProgress(value < 0.99f ? value : 0.99f); }

protected:
    void run() override;

private:
    void onLoginDone(Petition& petition, int32_t result, const AttrDictionary& data);

    std::function<void()> beforeLogin;
    Error error;
    Petition pending = Petition::none();
    // Expires with the step, so a login answer that comes later is dropped.
    std::shared_ptr<LoginStep*> alive = std::make_shared<LoginStep*>(this);
    IConfigurableStep::Callback onStart;
    IConfigurableStep::Callback onConfigure;
    IErrorThrowerStep::Callback onError;
    IResultDataStep::Callback onResult;
    std::shared_ptr<LoginService> loginService;
    std::shared_ptr<MarketingAttributionManager> attribution;
};

} // namespace ostrel
