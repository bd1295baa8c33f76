#pragma once

#include "kiln/base/Ref.h"
#include "kiln/base/TargetTable.h"
#include "kiln/base/Timer.h"

#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

// The engine's clock. Once per unpaused frame the director calls `update`, which runs the
// per-frame updates (negative priorities, then 0, then positive; equal priorities in the
// order they were scheduled), then every target's interval timers in the order targets were
// first given a timer, then the functions queued from other threads.
//
// Threads: only `performFunctionInKilnThread` may be called off the main thread. Callbacks
// may schedule and unschedule anything, themselves included: removals made while `update`
// runs take effect when it is safe, and a timer that removes itself lives until its step ends.
class Scheduler : public Ref {
public:
    // The priority of system work (the action manager); runs before everything else.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // Runs one frame of updates and timers with the frame's delta time in seconds.
    void update(float dt);

    // Interval timer identified by (target, key). Scheduling an existing key only changes its
    // interval. A null target or an empty key is ignored.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
        float delay, bool paused, const std::string& key);
    void schedule(
        const SchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    // Member-function timers identified by (target, selector).
    void schedule(
        SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // Per-frame update calling `target->update(dt)`.
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isUpdateScheduled(const void* target) const { return _hashForUpdates.count(target) != 0; }

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Queues a function to run on the main thread at the end of the next unpaused frame.
    // Callable from any thread.
    void performFunctionInKilnThread(std::function<void()> function);

private:
    struct ListEntry {
        ListEntry* prev = nullptr;
        ListEntry* next = nullptr;
        SchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    struct UpdateList {
        ListEntry* head = nullptr;
        ListEntry* tail = nullptr;
    };
    struct HashUpdateEntry {
        UpdateList* list = nullptr;
        ListEntry* entry = nullptr;
    };
    struct TimerElement {
        std::vector<Timer*> timers; // each retained
        void* target = nullptr;
        int timerIndex = 0;
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };

    void scheduleTimer(Timer* timer, void* target, bool paused);
    TimerElement* timerElementFor(void* target, bool paused);
    void removeTimerAt(TimerElement* element, size_t index);
    void removeTimerElement(TimerElement* element);
    void appendIn(UpdateList& list, const SchedulerFunc& callback, void* target, bool paused);
    void priorityIn(UpdateList& list, const SchedulerFunc& callback, void* target, int priority, bool paused);
    void addUpdateHash(UpdateList& list, ListEntry* entry);
    void removeUpdateFromHash(ListEntry* entry);
    void removeMarkedEntries(UpdateList& list);

    float _timeScale = 1.0f;

    UpdateList _updatesNegList;
    UpdateList _updates0List;
    UpdateList _updatesPosList;
    std::unordered_map<const void*, HashUpdateEntry> _hashForUpdates;
    TargetTable<TimerElement> _hashForTimers;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

} // namespace kiln
