#include "ostrel/dispatch/SchedulerKey.h"

#include "ostrel/dispatch/Scheduler.h"

namespace ostrel {

SchedulerKey::~SchedulerKey()
{
    unschedule(*this);
}

void scheduleAt(const SchedulerKey& key, std::function<void()> callback, int64_t timestamp)
{
    if (auto scheduler = Scheduler::global())
        scheduler->addAt(std::move(callback), &key, key, timestamp);
}

void rescheduleAt(const SchedulerKey& key, std::function<void()> callback, int64_t timestamp)
{
    unschedule(key);
    scheduleAt(key, std::move(callback), timestamp);
}

void scheduleAfter(const SchedulerKey& key, std::function<void(float)> callback, float delay, int repetitions)
{
    if (auto scheduler = Scheduler::global())
        scheduler->scheduleDelayed(std::move(callback), &key, key, delay, repetitions);
}

void rescheduleAfter(
    const SchedulerKey& key, std::function<void(float)> callback, float delay, int repetitions)
{
    unschedule(key);
    scheduleAfter(key, std::move(callback), delay, repetitions);
}

void scheduleNow(const SchedulerKey& key, std::function<void(float)> callback)
{
    if (auto scheduler = Scheduler::global())
        scheduler->scheduleEveryFrame(std::move(callback), &key, key);
}

void rescheduleNow(const SchedulerKey& key, std::function<void(float)> callback)
{
    unschedule(key);
    scheduleNow(key, std::move(callback));
}

void unschedule(const SchedulerKey& key)
{
    if (auto scheduler = Scheduler::global())
        scheduler->unschedule(&key, key);
}

bool isScheduled(const SchedulerKey& key)
{
    auto scheduler = Scheduler::global();
    return scheduler && scheduler->isScheduled(&key, key);
}

} // namespace ostrel
