#include "ostrel/tracking/FrameSkipManager.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/signal/GlobalSignals.h"

#include <utility>

namespace ostrel {

FrameSkipManager::FrameSkipManager(Measurement measurement_, std::shared_ptr<Scheduler> scheduler_)
    : measurement(std::move(measurement_))
    , scheduler(std::move(scheduler_))
{
}

FrameSkipManager::~FrameSkipManager()
{
    stop();
}

std::shared_ptr<Scheduler> FrameSkipManager::getScheduler() const
{
    return scheduler ? scheduler : Scheduler::global();
}

void FrameSkipManager::start()
{
    if (started)
        return;
    auto target = getScheduler();
    if (!target)
        return;
    resetConnection = gameResetSignal.connect([this] { stop(); }, 0);
    target->scheduleEveryFrame(
        [this](float elapsed) {
            if (measurement)
                measurement(elapsed);
        },
        this, kUpdateKey);
    started = true;
}

void FrameSkipManager::stop()
{
    if (!started)
        return;
    if (auto target = getScheduler())
        target->unschedule(this, kUpdateKey);
    started = false;
}

} // namespace ostrel
