#pragma once

#include "ostrel/gameload/Step.h"

#include <memory>

namespace ostrel {

class LoginService;

// Checks whether the login answer suggested an upgrade of the client. The suggestion
// handling belongs to the login service; without one the step finishes at once.
class CheckSuggestedUpgradeStep : public Step {
public:
    CheckSuggestedUpgradeStep()
        : Step("CheckSuggestedUpgradeStep")
    {
    }

    void setLoginService(std::shared_ptr<LoginService> service) { loginService = std::move(service); }
    const std::shared_ptr<LoginService>& getLoginService() const { return loginService; }

protected:
    void run() override { finish(); }

private:
    std::shared_ptr<LoginService> loginService;
};

} // namespace ostrel
