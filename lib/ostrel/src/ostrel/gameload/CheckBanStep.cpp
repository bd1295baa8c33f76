#include "ostrel/gameload/CheckBanStep.h"

#include "ostrel/login/LoginService.h"

namespace ostrel {

void CheckBanStep::checkBan()
{
    if (loginService) {
        const BanInfo& ban = loginService->getBanInfo();
        if (ban.isBanned()) {
            if (showAlert)
                showAlert(BanAlert { ban.getTitleKey(), ban.messageKey, ban.getDurationDays() });
            return;
        }
    }
    finish();
}

} // namespace ostrel
