#pragma once

#include "ostrel/gameload/Step.h"

#include <cstdint>
#include <memory>

namespace ostrel {

class AttrDictionary;
class LoginService;
class MarketingAttributionManager;
class ParseGameDataStep;

// The step's result: the 64-bit value the game-load manager keeps for it (the logged-in
// user id).
template <> struct StepResult<ParseGameDataStep> {
    struct Result {
        int64_t value = 0;
    };
};

// Parses the downloaded game data (the login flow runs it).
class ParseGameDataStep : public Step,
                          public IConfigurableStep<ParseGameDataStep>,
                          public IErrorThrowerStep<ParseGameDataStep>,
                          public IResultDataStep<ParseGameDataStep> {
public:
    ParseGameDataStep()
        : Step("ParseGameDataStep")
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

    void fail(typename StepError<ParseGameDataStep>::Error code, const Error& error)
    {
        if (onError)
            onError(code, error);
    }
    void deliver(typename StepResult<ParseGameDataStep>::Result& result)
    {
        if (onResult)
            onResult(result);
    }

    // Applies what the framework reads from the game data: "marketing_attribution_timeout"
    // goes to the marketing attribution manager when the step holds one and the key is
    // present.
    void applyGameData(const AttrDictionary& gameData);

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
