#pragma once

#include "ostrel/gameload/Step.h"

#include <memory>

namespace ostrel {

class AttrDictionary;
class LoginService;
class MarketingAttributionManager;

// Logs the player in to the backend (the login flow of the login service runs it).
class LoginStep : public Step,
                  public IConfigurableStep<LoginStep>,
                  public IErrorThrowerStep<LoginStep>,
                  public IResultDataStep<LoginStep> {
public:
    LoginStep()
        : Step("LoginStep")
    {
    }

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
    // Calls the on-start and on-configure callables; the work that follows belongs
    // to the login flow, which finishes the step.
    void run() override
    {
        if (onStart)
            onStart(*this);
        if (onConfigure)
            onConfigure(*this);
    }

private:
    IConfigurableStep::Callback onStart;
    IConfigurableStep::Callback onConfigure;
    IErrorThrowerStep::Callback onError;
    IResultDataStep::Callback onResult;
    std::shared_ptr<LoginService> loginService;
    std::shared_ptr<MarketingAttributionManager> attribution;
};

} // namespace ostrel
