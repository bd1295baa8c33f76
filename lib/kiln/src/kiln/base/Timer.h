#pragma once

#include "kiln/base/Ref.h"

#include <functional>
#include <string>

namespace kiln {

class Scheduler;

using SchedulerFunc = std::function<void(float)>;
// A member function of the target that takes the delta time.
using SEL_SCHEDULE = void (Ref::*)(float);
#define KL_SCHEDULE_SELECTOR(_SELECTOR) static_cast<kiln::SEL_SCHEDULE>(&_SELECTOR)

// Repeat count that means "forever". It is not UINT_MAX, so a repeat of UINT_MAX is finite.
constexpr unsigned int KL_REPEAT_FOREVER = 0xFFFFFFFE;

// One interval timer of the scheduler: fires `trigger` every `interval` seconds after an
// optional delay, `repeat + 1` times unless it runs forever. A timer that falls behind fires
// several times in one update with the same step. Main thread only.
class Timer : public Ref {
public:
    ~Timer() override;

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    void update(float dt);

    virtual void trigger(float dt) = 0;
    virtual void cancel() = 0;

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    unsigned int getTimesExecuted() const { return _timesExecuted; }
    float getElapsed() const { return _elapsed; }

protected:
    Timer();

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
};

// A timer that calls a function, identified by (target, key).
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback();
    bool initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
        const std::string& key, float seconds, unsigned int repeat, float delay);

    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger(float dt) override;
    void cancel() override;

private:
    void* _target = nullptr;
    SchedulerFunc _callback;
    std::string _key;
};

// A timer that calls a member function of its target, identified by (target, selector).
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector();
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
        unsigned int repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

    void trigger(float dt) override;
    void cancel() override;

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

} // namespace kiln
