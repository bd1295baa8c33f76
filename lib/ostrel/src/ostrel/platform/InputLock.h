#pragma once

#include <functional>

namespace ostrel {

// A counted lock on the game's input. The first blockInput switches input dispatch
// off, the unblockInput that brings the count back to 0 switches it on again; calls
// must be balanced (an unblock without a block is ignored). Dispatch is switched on the
// director's event dispatcher, or through a handler installed with
// setInputLockHandler. Main thread only.
void blockInput();
void unblockInput();
int inputLockCount();
// Called with false when input is switched off and true when it is switched on again.
void setInputLockHandler(std::function<void(bool enabled)> handler);

} // namespace ostrel
