#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/signal/Signal.h"

#include <functional>

namespace ostrel {

// A platform game centre (achievements, leaderboards, the player's sign-in there).
// The base keeps the sign-in callback and the signal of sign-in changes; its
// destructor releases the callback and disconnects every slot of the signal.
class IGameCenter {
public:
    using Callback = std::function<void(Petition&)>;

    IGameCenter() = default;
    IGameCenter(const IGameCenter&) = delete;
    IGameCenter& operator=(const IGameCenter&) = delete;
    virtual ~IGameCenter();

    // (signed in)
    Signal<bool> authenticationChangedSignal;

protected:
    Callback callback;
};

} // namespace ostrel
