#include "ostrel/platform/InputLock.h"

namespace ostrel {
namespace {

struct InputLockState {
    int count = 0;
    std::function<void(bool)> handler;
};

InputLockState& state()
{
    static InputLockState lock;
    return lock;
}

} // namespace

void blockInput()
{
    InputLockState& lock = state();
    if (++lock.count == 1 && lock.handler)
        lock.handler(false);
}

void unblockInput()
{
    InputLockState& lock = state();
    if (lock.count == 0)
        return;
    if (--lock.count == 0 && lock.handler)
        lock.handler(true);
}

int inputLockCount()
{
    return state().count;
}

void setInputLockHandler(std::function<void(bool enabled)> handler)
{
    state().handler = std::move(handler);
}

} // namespace ostrel
