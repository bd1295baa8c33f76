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

void KLDispatcher::start(kiln::Scheduler* engineScheduler, int priority)
{
    if (!engineScheduler || isShutdown())
        return;
    std::lock_guard lock(startMutex);
    if (scheduler)
        return;
    scheduler = engineScheduler;
    std::shared_ptr<KLDispatcher> self = shared_from_this();
    engineScheduler->schedulePerFrame([self](float) { self->update(); }, this, priority, false);
}

bool KLDispatcher::isStarted() const
{
    std::lock_guard lock(startMutex);
    return static_cast<bool>(scheduler);
}

void KLDispatcher::pause()
{
    std::lock_guard lock(startMutex);
    if (scheduler)
        scheduler->pauseTarget(this);
    else if (!isShutdown())
        Dispatcher::pause();
}

void KLDispatcher::resume()
{
    std::lock_guard lock(startMutex);
    if (scheduler)
        scheduler->resumeTarget(this);
    else if (!isShutdown())
        Dispatcher::resume();
}

void KLDispatcher::onShutdown()
{
    Dispatcher::onShutdown();
    kiln::RefPtr<kiln::Scheduler> engineScheduler;
    {
        std::lock_guard lock(startMutex);
        engineScheduler = std::move(scheduler);
        scheduler = nullptr;
    }
    // Dropping the per-frame entry releases the shared handle it held.
    if (engineScheduler)
        engineScheduler->unscheduleUpdate(this);
}

} // namespace ostrel
