#include "ostrel/gameload/StepManager.h"

#include "ostrel/dispatch/IDispatcher.h"

namespace ostrel {

StepManager::StepManager(std::shared_ptr<IDispatcher> mainThreadDispatcher_)
    : mainThreadDispatcher(std::move(mainThreadDispatcher_))
{
}

StepManager::~StepManager()
{
    hops.cancelAll(false);
    for (auto& step : steps)
        step->setCompletionListener(nullptr);
}

void StepManager::addStep(std::unique_ptr<Step> step)
{
    if (!step)
        return;
    step->setCompletionListener([this](Step& done) { onStepDone(done); });
    steps.push_back(std::move(step));
}

void StepManager::start()
{
    if (started)
        return;
    started = true;
    startAt(0);
}

Step* StepManager::getCurrentStep() const
{
    if (!started || finished || current >= steps.size())
        return nullptr;
    return steps[current].get();
}

void StepManager::onStepDone(Step& step)
{
    size_t index = 0;
    while (index < steps.size() && steps[index].get() != &step)
        ++index;
    if (index >= steps.size())
        return;
    const size_t next = index + 1;
    if (!mainThreadDispatcher) {
        startAt(next);
        return;
    }
    Petition hop = hops.create();
    hop.setChild(mainThreadDispatcher->dispatch([this, next] { startAt(next); }));
}

void StepManager::startAt(size_t index)
{
    if (finished)
        return;
    current = index;
    if (current >= steps.size()) {
        finished = true;
        if (onFinished)
            onFinished();
        return;
    }
    Step& step = *steps[current];
    if (onStepStarted)
        onStepStarted(step);
    step.start();
}

} // namespace ostrel
