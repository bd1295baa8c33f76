#include "ostrel/service/Service.h"

namespace ostrel {

void NeedsShutdown::shutdown()
{
    if (inShutdown)
        return;
    inShutdown = true;
    bool expected = false;
    if (shutdownDone.compare_exchange_strong(expected, true))
        onShutdown();
    inShutdown = false;
}

} // namespace ostrel
