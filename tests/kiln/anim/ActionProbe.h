#pragma once

// Recording actions shared by the action tests: they log every progress they are given
// and how often they were started and stopped.

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

#include <vector>

namespace kiln::test {

class IntervalProbe : public ActionInterval {
public:
    static IntervalProbe* create(float duration)
    {
        auto* probe = new IntervalProbe();
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }
    IntervalProbe* clone() const override { return create(_duration); }
    IntervalProbe* reverse() const override { return create(_duration); }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override
    {
        ActionInterval::stop();
        ++stops;
    }
    void update(float time) override { progress.push_back(time); }

    std::vector<float> progress;
    int starts = 0;
    int stops = 0;
};

class InstantProbe : public ActionInstant {
public:
    static InstantProbe* create()
    {
        auto* probe = new InstantProbe();
        probe->autorelease();
        return probe;
    }
    void startWithTarget(Node* target) override
    {
        ActionInstant::startWithTarget(target);
        ++starts;
    }
    void stop() override
    {
        ActionInstant::stop();
        ++stops;
    }
    void update(float time) override { progress.push_back(time); }

    std::vector<float> progress;
    int starts = 0;
    int stops = 0;
};

} // namespace kiln::test
