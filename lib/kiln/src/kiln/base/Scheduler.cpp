#include "kiln/base/Scheduler.h"

#include <cmath>

namespace kiln {

namespace {

// Position of the target's timer with that key, or -1.
ptrdiff_t indexOfTimer(const std::vector<Timer*>& timers, const std::string& key)
{
    for (size_t i = 0; i < timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(timers[i]);
        if (timer && timer->getKey() == key) {
            return static_cast<ptrdiff_t>(i);
        }
    }
    return -1;
}

// Position of the target's timer with that selector, or -1.
ptrdiff_t indexOfTimer(const std::vector<Timer*>& timers, SEL_SCHEDULE selector)
{
    for (size_t i = 0; i < timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(timers[i]);
        if (timer && timer->getSelector() == selector) {
            return static_cast<ptrdiff_t>(i);
        }
    }
    return -1;
}

} // namespace

Scheduler::Scheduler()
{
    _functionsToPerform.reserve(30);
}

Scheduler::~Scheduler()
{
    unscheduleAll();
}

// ---- interval timers ----

Scheduler::TimerElement* Scheduler::timerElementFor(void* target, bool paused)
{
    TimerElement* element = _hashForTimers.find(target);
    if (!element) {
        element = new TimerElement();
        element->target = target;
        element->paused = paused;
        element->timers.reserve(10);
        _hashForTimers.insert(target, element);
    }
    return element;
}

void Scheduler::scheduleTimer(Timer* timer, void* target, bool paused)
{
    TimerElement* element = timerElementFor(target, paused);
    // The element keeps the creation reference.
    element->timers.push_back(timer);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
    float delay, bool paused, const std::string& key)
{
    if (!target || key.empty()) {
        return;
    }
    if (TimerElement* element = _hashForTimers.find(target)) {
        const ptrdiff_t index = indexOfTimer(element->timers, key);
        if (index >= 0) {
            // Only the interval changes; repeat and delay stay as they were.
            element->timers[static_cast<size_t>(index)]->setInterval(interval);
            return;
        }
    }
    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    scheduleTimer(timer, target, paused);
}

void Scheduler::schedule(
    const SchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key)
{
    schedule(callback, target, interval, KL_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(
    SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused)
{
    if (!target || !selector) {
        return;
    }
    if (TimerElement* element = _hashForTimers.find(target)) {
        const ptrdiff_t index = indexOfTimer(element->timers, selector);
        if (index >= 0) {
            element->timers[static_cast<size_t>(index)]->setInterval(interval);
            return;
        }
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    scheduleTimer(timer, target, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, KL_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::removeTimerAt(TimerElement* element, size_t index)
{
    Timer* timer = element->timers[index];
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        // Still inside its own update: keep it alive until that returns.
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    element->timers.erase(element->timers.begin() + static_cast<ptrdiff_t>(index));
    if (element->timerIndex >= static_cast<int>(index)) {
        --element->timerIndex;
    }
    timer->release();

    if (element->timers.empty()) {
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeTimerElement(element);
        }
    }
}

void Scheduler::removeTimerElement(TimerElement* element)
{
    std::vector<Timer*> timers;
    timers.swap(element->timers);
    _hashForTimers.erase(element->target);
    delete element;
    for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
        (*it)->release();
    }
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty()) {
        return;
    }
    TimerElement* element = _hashForTimers.find(target);
    if (!element) {
        return;
    }
    const ptrdiff_t index = indexOfTimer(element->timers, key);
    if (index >= 0) {
        removeTimerAt(element, static_cast<size_t>(index));
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!target || !selector) {
        return;
    }
    TimerElement* element = _hashForTimers.find(target);
    if (!element) {
        return;
    }
    const ptrdiff_t index = indexOfTimer(element->timers, selector);
    if (index >= 0) {
        removeTimerAt(element, static_cast<size_t>(index));
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const TimerElement* element = _hashForTimers.find(target);
    return element && !key.empty() && indexOfTimer(element->timers, key) >= 0;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    const TimerElement* element = _hashForTimers.find(target);
    return element && selector && indexOfTimer(element->timers, selector) >= 0;
}

// ---- per-frame updates ----

void Scheduler::addUpdateHash(UpdateList& list, ListEntry* entry)
{
    _hashForUpdates[entry->target] = HashUpdateEntry { &list, entry };
}

void Scheduler::appendIn(UpdateList& list, const SchedulerFunc& callback, void* target, bool paused)
{
    auto* entry = new ListEntry();
    entry->callback = callback;
    entry->target = target;
    entry->paused = paused;
    entry->prev = list.tail;
    if (list.tail) {
        list.tail->next = entry;
    } else {
        list.head = entry;
    }
    list.tail = entry;
    addUpdateHash(list, entry);
}

void Scheduler::priorityIn(
    UpdateList& list, const SchedulerFunc& callback, void* target, int priority, bool paused)
{
    ListEntry* before = list.head;
    while (before && before->priority <= priority) {
        before = before->next;
    }
    if (!before) {
        appendIn(list, callback, target, paused);
        list.tail->priority = priority;
        return;
    }
    auto* entry = new ListEntry();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    entry->next = before;
    entry->prev = before->prev;
    if (before->prev) {
        before->prev->next = entry;
    } else {
        list.head = entry;
    }
    before->prev = entry;
    addUpdateHash(list, entry);
}

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused)
{
    if (!target) {
        return;
    }
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) {
        ListEntry* entry = it->second.entry;
        // While the lists are being walked the entry cannot move: a new priority is ignored.
        if (entry->priority == priority || _updateHashLocked) {
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }
    if (priority == 0) {
        appendIn(_updates0List, callback, target, paused);
    } else if (priority < 0) {
        priorityIn(_updatesNegList, callback, target, priority, paused);
    } else {
        priorityIn(_updatesPosList, callback, target, priority, paused);
    }
}

void Scheduler::removeUpdateFromHash(ListEntry* entry)
{
    auto it = _hashForUpdates.find(entry->target);
    if (it == _hashForUpdates.end() || it->second.entry != entry) {
        return;
    }
    UpdateList& list = *it->second.list;
    if (entry->prev) {
        entry->prev->next = entry->next;
    } else {
        list.head = entry->next;
    }
    if (entry->next) {
        entry->next->prev = entry->prev;
    } else {
        list.tail = entry->prev;
    }
    _hashForUpdates.erase(it);
    // The callback may own objects whose destructors reach back into the scheduler: the
    // entry is unlinked before it is destroyed.
    delete entry;
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target) {
        return;
    }
    auto it = _hashForUpdates.find(target);
    if (it == _hashForUpdates.end()) {
        return;
    }
    if (_updateHashLocked) {
        it->second.entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(it->second.entry);
    }
}

void Scheduler::removeMarkedEntries(UpdateList& list)
{
    std::vector<ListEntry*> marked;
    for (ListEntry* entry = list.head; entry; entry = entry->next) {
        if (entry->markedForDeletion) {
            marked.push_back(entry);
        }
    }
    for (ListEntry* entry : marked) {
        // Destroying an earlier entry's callback may have scheduled this target again.
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
    }
}

// ---- removing and pausing everything of a target ----

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target) {
        return;
    }
    if (TimerElement* element = _hashForTimers.find(target)) {
        std::vector<Timer*> timers;
        timers.swap(element->timers);
        for (Timer* timer : timers) {
            if (timer == element->currentTimer && !element->currentTimerSalvaged) {
                timer->retain();
                element->currentTimerSalvaged = true;
            }
        }
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeTimerElement(element);
        }
        for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
            (*it)->release();
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Targets are collected first: releasing a timer may destroy objects that unschedule others.
    std::vector<void*> targets;
    for (TimerElement* element : _hashForTimers.records()) {
        targets.push_back(element->target);
    }
    for (void* target : targets) {
        unscheduleAllForTarget(target);
    }

    targets.clear();
    auto collect = [&targets, minPriority](const UpdateList& list) {
        for (ListEntry* entry = list.head; entry; entry = entry->next) {
            if (entry->priority >= minPriority) {
                targets.push_back(entry->target);
            }
        }
    };
    if (minPriority < 0) {
        collect(_updatesNegList);
    }
    if (minPriority <= 0) {
        collect(_updates0List);
    }
    collect(_updatesPosList);
    for (void* target : targets) {
        unscheduleUpdate(target);
    }
}

void Scheduler::pauseTarget(void* target)
{
    if (TimerElement* element = _hashForTimers.find(target)) {
        element->paused = true;
    }
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) {
        it->second.entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = _hashForTimers.find(target)) {
        element->paused = false;
    }
    auto it = _hashForUpdates.find(target);
    if (it != _hashForUpdates.end()) {
        it->second.entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(void* target) const
{
    if (const TimerElement* element = _hashForTimers.find(target)) {
        return element->paused;
    }
    auto it = _hashForUpdates.find(target);
    return it != _hashForUpdates.end() && it->second.entry->paused;
}

// ---- the frame ----

void Scheduler::update(float dt)
{
    // A clock fault must not stall timers (NaN never compares) or spin them (infinity).
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        dt = 0.0f;
    }
    _updateHashLocked = true;
    if (_timeScale != 1.0f) {
        dt *= _timeScale;
    }

    for (UpdateList* list : { &_updatesNegList, &_updates0List, &_updatesPosList }) {
        for (ListEntry* entry = list->head; entry;) {
            ListEntry* next = entry->next;
            if (!entry->paused && !entry->markedForDeletion) {
                entry->callback(dt);
            }
            entry = next;
        }
    }

    _hashForTimers.beginWalk();
    for (size_t slot = 0; slot < _hashForTimers.slotCount(); ++slot) {
        TimerElement* element = _hashForTimers.slotAt(slot);
        if (!element) {
            continue;
        }
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused) {
            for (element->timerIndex = 0; element->timerIndex < static_cast<int>(element->timers.size());
                 ++element->timerIndex) {
                element->currentTimer = element->timers[static_cast<size_t>(element->timerIndex)];
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        if (_currentTargetSalvaged && element->timers.empty()) {
            _currentTarget = nullptr;
            removeTimerElement(element);
        }
    }
    _currentTarget = nullptr;
    _hashForTimers.endWalk();

    removeMarkedEntries(_updatesNegList);
    removeMarkedEntries(_updates0List);
    removeMarkedEntries(_updatesPosList);

    _updateHashLocked = false;
    _currentTarget = nullptr;

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
        _functionsToPerform.reserve(30);
    }
    for (const auto& function : functions) {
        function();
    }
}

void Scheduler::performFunctionInKilnThread(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

} // namespace kiln
