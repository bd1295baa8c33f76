#pragma once

#include "ostrel/dispatch/SchedulerKey.h"
#include "ostrel/signal/Signal.h"

#include <string>

// The happy-hours layer of a feature manager (maze and tower islands among others): a
// signal emitted when the feature's happy-hours period changes, and the scheduler key
// "happy_hours_changed_<feature>_scheduler_key" under which that change is scheduled.
// Main thread.
class HappyHoursManagerBase {
public:
    explicit HappyHoursManagerBase(const std::string& featureName);

    const ostrel::SchedulerKey& getHappyHoursSchedulerKey() const { return schedulerKey; }

    ostrel::Signal<> happyHoursChanged;

private:
    ostrel::SchedulerKey schedulerKey;
};
