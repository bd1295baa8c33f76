#include "ostrel/dispatch/FrameUpdater.h"

#include "ostrel/dispatch/Scheduler.h"

namespace ostrel {

FrameUpdater::~FrameUpdater()
{
    stop();
}

void FrameUpdater::start(
    const std::shared_ptr<Scheduler>& target, float parameter_, std::function<void(float)> update_)
{
    stop();
    frames = 0;
    elapsed = 0;
    parameter = parameter_;
    update = std::move(update_);
    if (!target)
        return;
    scheduler = target;
    registered = true;
    target->scheduleEveryFrame(
        [this](float dt) {
            ++frames;
            elapsed += dt;
            if (update)
                update(dt);
        },
        this, kKey);
}

void FrameUpdater::stop()
{
    if (!registered)
        return;
    registered = false;
    if (auto target = scheduler.lock())
        target->unschedule(this, kKey);
    scheduler.reset();
}

} // namespace ostrel
