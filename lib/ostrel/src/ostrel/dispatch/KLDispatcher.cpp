#include "ostrel/dispatch/KLDispatcher.h"

namespace ostrel {

KLDispatcher::KLDispatcher()
    : Dispatcher(true)
{
}

KLDispatcher::~KLDispatcher()
{
    shutdown();
}

std::shared_ptr<KLDispatcher> KLDispatcher::create()
{
    return std::make_shared<KLDispatcher>();
}

} // namespace ostrel
