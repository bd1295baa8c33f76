#include "kiln/base/Timer.h"

#include "kiln/base/Scheduler.h"

namespace kiln {

Timer::Timer() = default;

Timer::~Timer() = default;

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = _delay > 0.0f;
    _repeat = repeat;
    _runForever = _repeat == KL_REPEAT_FOREVER;
}

void Timer::update(float dt)
{
    if (_elapsed == -1.0f) {
        // The first update only starts the clock.
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }

    _elapsed += dt;

    if (_useDelay) {
        if (_elapsed < _delay) {
            return;
        }
        trigger(_delay);
        _elapsed -= _delay;
        ++_timesExecuted;
        _useDelay = false;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return;
        }
    }

    // An interval of 0 fires once per update with the whole elapsed time as its step.
    const float step = _interval > 0.0f ? _interval : _elapsed;
    while (_elapsed >= step) {
        trigger(step);
        const float before = _elapsed;
        _elapsed -= step;
        ++_timesExecuted;

        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            break;
        }
        if (_elapsed <= 0.0f) {
            break;
        }
        // A step too small to change a huge backlog would never end the loop: drop the backlog.
        if (_elapsed == before) {
            _elapsed = 0.0f;
            break;
        }
    }
}

TimerTargetCallback::TimerTargetCallback() = default;

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
    const std::string& key, float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt)
{
    if (_callback) {
        _callback(dt);
    }
}

void TimerTargetCallback::cancel()
{
    _scheduler->unschedule(_key, _target);
}

TimerTargetSelector::TimerTargetSelector() = default;

bool TimerTargetSelector::initWithSelector(
    Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt)
{
    if (_target && _selector) {
        (_target->*_selector)(dt);
    }
}

void TimerTargetSelector::cancel()
{
    _scheduler->unschedule(_selector, _target);
}

} // namespace kiln
