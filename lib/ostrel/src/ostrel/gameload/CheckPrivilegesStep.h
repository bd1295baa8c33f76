#pragma once

#include "ostrel/gameload/Step.h"

namespace ostrel {

// Lets the game check the player's privileges: starting hands the step to the game
// control, which finishes it.
class CheckPrivilegesStep : public Step, public IGameControlledStep {
public:
    CheckPrivilegesStep()
        : Step("CheckPrivilegesStep")
    {
    }
    ~CheckPrivilegesStep() override { gameControl = nullptr; }

    void setGameControl(GameControl control) override { gameControl = std::move(control); }

protected:
    void run() override
    {
        if (gameControl)
            gameControl(*this);
    }

private:
    GameControl gameControl;
};

} // namespace ostrel
