#pragma once

#include "ostrel/gameload/Step.h"

namespace ostrel {

// Checks that the game's services are in place before loading goes on. The framework
// has nothing to check: the step finishes when it starts.
class ValidateGameServicesStep : public Step {
public:
    ValidateGameServicesStep()
        : Step("ValidateGameServicesStep")
    {
    }

protected:
    void run() override { finish(); }
};

} // namespace ostrel
