#pragma once

#include "ostrel/gameload/Step.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class LoginService;

// What the ban alert shows: the localised title key, and the localised message key
// formatted with the ban's length in days.
struct BanAlert {
    std::string titleKey;
    std::string messageKey;
    int32_t days = 0;
};

// Stops loading while the player is banned: when the login service's ban record says
// so, it shows the ban alert and stays running; otherwise it finishes.
class CheckBanStep : public Step {
public:
    using ShowAlert = std::function<void(const BanAlert&)>;

    CheckBanStep()
        : Step("CheckBanStep")
    {
    }

    // The alert presenter chosen by the manager, then the login service.
    void setServices(ShowAlert showAlert_, std::shared_ptr<LoginService> loginService_)
    {
        showAlert = std::move(showAlert_);
        loginService = std::move(loginService_);
    }

    void checkBan();

protected:
    void run() override { checkBan(); }

private:
    ShowAlert showAlert;
    std::shared_ptr<LoginService> loginService;
};

} // namespace ostrel
