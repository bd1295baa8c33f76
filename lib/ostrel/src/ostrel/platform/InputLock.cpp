#include "ostrel/platform/InputLock.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"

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

// Switches dispatch through the installed handler, or the director's event dispatcher.
void switchInput(bool enabled)
{
    InputLockState& lock = state();
    if (lock.handler) {
        lock.handler(enabled);
        return;
    }
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    if (kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr)
        dispatcher->setEnabled(enabled);
}

} // namespace

void blockInput()
{
    if (++state().count == 1)
        switchInput(false);
}

void unblockInput()
{
    InputLockState& lock = state();
    if (lock.count == 0)
        return;
    if (--lock.count == 0)
        switchInput(true);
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
