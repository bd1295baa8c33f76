#include "ostrel/dispatch/Scheduler.h"

#include "ostrel/service/CurrentTime.h"

#include <algorithm>

namespace ostrel {

namespace {
std::mutex globalMutex;
std::weak_ptr<Scheduler> globalScheduler;
} // namespace

Scheduler::~Scheduler()
{
    shutdown();
}

void Scheduler::setGlobal(const std::shared_ptr<Scheduler>& scheduler)
{
    std::lock_guard lock(globalMutex);
    globalScheduler = scheduler;
}

std::shared_ptr<Scheduler> Scheduler::global()
{
    std::lock_guard lock(globalMutex);
    return globalScheduler.lock();
}

void Scheduler::add(List& list, Entry entry)
{
    std::lock_guard lock(list.mutex);
    if (stopped)
        return;
    list.entries.push_back(std::move(entry));
}

void Scheduler::scheduleEveryFrame(Callback callback, const void* owner, const std::string& key)
{
    Entry entry;
    entry.key = key;
    entry.owner = owner;
    entry.callback = std::move(callback);
    add(everyFrame, std::move(entry));
}

void Scheduler::scheduleForever(Callback callback, const void* owner, const std::string& key, float interval)
{
    Entry entry;
    entry.key = key;
    entry.owner = owner;
    entry.callback = std::move(callback);
    entry.interval = interval;
    add(forever, std::move(entry));
}

void Scheduler::scheduleDelayed(
    Callback callback, const void* owner, const std::string& key, float delay, int64_t repetitions)
{
    Entry entry;
    entry.key = key;
    entry.owner = owner;
    entry.callback = std::move(callback);
    entry.interval = delay;
    entry.remaining = repetitions;
    add(counted, std::move(entry));
}

void Scheduler::addAt(
    std::function<void()> callback, const void* owner, const std::string& key, int64_t timestamp)
{
    Entry entry;
    entry.key = key;
    entry.owner = owner;
    entry.timed = std::move(callback);
    entry.due = timestamp;
    add(timed, std::move(entry));
}

void Scheduler::schedule(
    Callback callback, const void* owner, const std::string& key, float interval, int64_t repetitions)
{
    if (repetitions == -1 && interval == 0)
        scheduleEveryFrame(std::move(callback), owner, key);
    else if (repetitions == -1)
        scheduleForever(std::move(callback), owner, key, interval);
    else
        scheduleDelayed(std::move(callback), owner, key, interval, repetitions);
}

void Scheduler::scheduleCallback(std::function<void()> callback, const void* owner, const std::string& key,
    float delay, int64_t repetitions)
{
    schedule(
        [callback = std::move(callback)](float) {
            if (callback)
                callback();
        },
        owner, key, delay, repetitions);
}

void Scheduler::unschedule(const void* owner, const std::string& key)
{
    for (List* list : { &timed, &forever, &counted, &everyFrame }) {
        std::lock_guard lock(list->mutex);
        std::erase_if(list->entries, [&](const Entry& e) { return e.owner == owner && e.key == key; });
    }
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const
{
    for (const List* list : { &timed, &forever, &counted, &everyFrame }) {
        std::lock_guard lock(list->mutex);
        for (const auto& e : list->entries) {
            if (e.owner == owner && e.key == key)
                return true;
        }
    }
    return false;
}

void Scheduler::update(float elapsed)
{
    if (isShutdown())
        return;

    // Timed entries: run once when the clock has reached their time.
    std::vector<std::function<void()>> dueTimed;
    {
        std::lock_guard lock(timed.mutex);
        if (!timed.entries.empty()) {
            const int64_t now = getCurrentTime();
            auto split = std::stable_partition(
                timed.entries.begin(), timed.entries.end(), [now](const Entry& e) { return e.due > now; });
            for (auto it = split; it != timed.entries.end(); ++it)
                dueTimed.push_back(it->timed);
            timed.entries.erase(split, timed.entries.end());
        }
    }
    for (auto& callback : dueTimed) {
        if (callback)
            callback();
    }

    // Interval entries: the callback gets the time accumulated since its last run.
    std::vector<std::pair<Callback, float>> dueForever;
    {
        std::lock_guard lock(forever.mutex);
        for (auto& e : forever.entries) {
            e.elapsed += elapsed;
            if (e.elapsed >= e.interval) {
                dueForever.emplace_back(e.callback, e.elapsed);
                e.elapsed = 0;
            }
        }
    }
    for (auto& [callback, time] : dueForever) {
        if (callback)
            callback(time);
    }

    // Counted entries: removed once their repetitions are used up.
    std::vector<std::pair<Callback, float>> dueCounted;
    {
        std::lock_guard lock(counted.mutex);
        for (auto& e : counted.entries) {
            e.elapsed += elapsed;
            if (e.elapsed >= e.interval) {
                dueCounted.emplace_back(e.callback, e.elapsed);
                e.elapsed = 0;
                if (--e.remaining <= 0)
                    e.done = true;
            }
        }
        std::erase_if(counted.entries, [](const Entry& e) { return e.done; });
    }
    for (auto& [callback, time] : dueCounted) {
        if (callback)
            callback(time);
    }

    // Every-update entries.
    std::vector<Callback> frame;
    {
        std::lock_guard lock(everyFrame.mutex);
        frame.reserve(everyFrame.entries.size());
        for (auto& e : everyFrame.entries)
            frame.push_back(e.callback);
    }
    for (auto& callback : frame) {
        if (callback)
            callback(elapsed);
    }
}

void Scheduler::onShutdown()
{
    stopped = true;
    for (List* list : { &timed, &forever, &counted, &everyFrame }) {
        std::lock_guard lock(list->mutex);
        list->entries.clear();
    }
}

} // namespace ostrel
