#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/gamecenter/IGameCenter.h"
#include "ostrel/service/Service.h"

namespace ostrel {

// The game centre of a platform without one: its sign-in answers at once with an empty
// (data-less) petition, handed to the callback before the call returns. Callers must
// not expect that petition to be pending. Nothing is asked of any platform.
class EmptyGameCenter : public IGameCenter, public Service {
public:
    EmptyGameCenter() = default;
    ~EmptyGameCenter() override;

    Petition authenticate(Callback callback);
    bool isAuthenticated() const { return false; }

protected:
    void onShutdown() override { callback = nullptr; }
};

} // namespace ostrel
