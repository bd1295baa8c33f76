#pragma once

#include "ostrel/gameload/Step.h"

namespace ostrel {

// Initialises the game once the login and the game data are in. Starting calls the
// on-start, the on-configure and the game-control callables, in that order, each only
// when set; the game control finishes the step.
class InitGameStep : public Step,
                     public IConfigurableStep<InitGameStep>,
                     public IGameControlledStep,
                     public IErrorThrowerStep<InitGameStep> {
public:
    InitGameStep()
        : Step("InitGameStep")
    {
    }

    void setOnStart(IConfigurableStep::Callback callback) override { onStart = std::move(callback); }
    void setOnConfigure(IConfigurableStep::Callback callback) override { onConfigure = std::move(callback); }
    void setGameControl(GameControl control) override { gameControl = std::move(control); }
    void setOnError(IErrorThrowerStep::Callback callback) override { onError = std::move(callback); }

    bool hasOnStart() const { return static_cast<bool>(onStart); }
    // Reports a failure through the on-error callable.
    void fail(StepError<InitGameStep>::Error code, const Error& error)
    {
        if (onError)
            onError(code, error);
    }

protected:
    void run() override
    {
        if (onStart)
            onStart(*this);
        if (onConfigure)
            onConfigure(*this);
        if (gameControl)
            gameControl(*this);
    }

private:
    IConfigurableStep::Callback onStart;
    IConfigurableStep::Callback onConfigure;
    GameControl gameControl;
    IErrorThrowerStep::Callback onError;
};

} // namespace ostrel
