#include "ostrel/gameload/LoginStep.h"

#include "ostrel/login/LoginService.h"

namespace ostrel {

LoginStep::~LoginStep()
{
    alive.reset();
    pending.cancel();
}

void LoginStep::run()
{
    if (!loginService) {
        finish();
        return;
    }
    if (beforeLogin)
        beforeLogin();
    if (onStart)
        onStart(*this);
    if (onConfigure)
        onConfigure(*this);
    login();
}

void LoginStep::login()
{
    if (!loginService) {
        finish();
        return;
    }
    error = Error();
    std::weak_ptr<LoginStep*> weak = alive;
    pending = loginService->login(
        Petition(), [weak](Petition& petition, int32_t result, const AttrDictionary& data) {
            if (auto step = weak.lock())
                (*step)->onLoginDone(petition, result, data);
        });
}

void LoginStep::onLoginDone(Petition& petition, int32_t result, const AttrDictionary& data)
{
    pending = Petition::none();
    if (petition.hasError()) {
        setError(petition.getError());
        fail(result, error);
        return;
    }
    StepResult<LoginStep>::Result delivered { data };
    deliver(delivered);
    finish();
}

} // namespace ostrel
