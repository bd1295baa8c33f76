#pragma once

#include "ostrel/service/Service.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

// Runs callbacks registered under (owner, key): once at a time of the framework clock
// (getCurrentTime), for ever at an interval, a counted number of times at an interval,
// or on every update. update() is driven once per frame from the main thread and runs
// the callbacks there; each of the four lists has its own mutex and callbacks never run
// under it, so a callback may schedule or unschedule anything, itself included. An entry
// that was due in a pass still runs in that pass even when an earlier callback of the
// pass unscheduled it. Schedule and unschedule may come from any thread; after shutdown
// scheduling does nothing.
class Scheduler : public BaseService<Scheduler>, public Service {
public:
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    ~Scheduler() override;

    void scheduleEveryFrame(Callback callback, const void* owner, const std::string& key);
    void scheduleForever(Callback callback, const void* owner, const std::string& key, float interval);
    // Runs `repetitions` times, `delay` seconds apart (a count of 0 or less runs once).
    void scheduleDelayed(
        Callback callback, const void* owner, const std::string& key, float delay, int64_t repetitions);
    // Runs once, at the first update at which the clock has reached `timestamp`.
    void addAt(std::function<void()> callback, const void* owner, const std::string& key, int64_t timestamp);

    // repetitions -1 with interval 0: every update; -1 with another interval: for ever
    // at that interval; anything else: counted.
    void schedule(Callback callback, const void* owner, const std::string& key, float interval,
        int64_t repetitions = -1);
    // The same choice for a callback that ignores the elapsed time.
    void scheduleCallback(std::function<void()> callback, const void* owner, const std::string& key,
        float delay, int64_t repetitions);

    // Removes every entry of that owner and key from all four lists; unknown keys are fine.
    void unschedule(const void* owner, const std::string& key);
    bool isScheduled(const void* owner, const std::string& key) const;

    void update(float elapsed);

    // The process-wide scheduler that SchedulerKey and the schedule* helpers use. Held
    // weakly: a destroyed service is simply absent.
    static void setGlobal(const std::shared_ptr<Scheduler>& scheduler);
    static std::shared_ptr<Scheduler> global();

protected:
    void onShutdown() override;

private:
    struct Entry {
        std::string key;
        const void* owner = nullptr;
        Callback callback;
        float interval = 0;
        float elapsed = 0;
        int64_t remaining = 0;
        int64_t due = 0;
        bool done = false;
        std::function<void()> timed;
    };
    struct List {
        mutable std::mutex mutex;
        std::vector<Entry> entries;
    };

    void add(List& list, Entry entry);

    std::atomic<bool> stopped { false };
    List everyFrame;
    List forever;
    List counted;
    List timed;
};

} // namespace ostrel
