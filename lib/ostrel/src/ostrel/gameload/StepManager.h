#pragma once

#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/gameload/Step.h"

#include <functional>
#include <memory>
#include <vector>

namespace ostrel {

class IDispatcher;

// Runs its steps one after the other. A step may finish on any thread: the manager
// always hops to the main thread (through the main-thread dispatcher) before it starts
// the next step or reports the end, so steps and listeners only ever start on the main
// thread. Without a dispatcher the next step starts on the finishing thread. Destroying
// the manager drops hops still queued.
class StepManager {
public:
    explicit StepManager(std::shared_ptr<IDispatcher> mainThreadDispatcher);
    ~StepManager();
    StepManager(const StepManager&) = delete;
    StepManager& operator=(const StepManager&) = delete;

    // Steps are added before start; the manager owns them.
    void addStep(std::unique_ptr<Step> step);
    // Starts the first step (main thread). Ignored once started.
    void start();

    const std::vector<std::unique_ptr<Step>>& getSteps() const { return steps; }
    // The running step, or none before start and after the end.
    Step* getCurrentStep() const;
    bool isFinished() const { return finished; }

    // Called on the main thread as each step starts, and once after the last step.
    std::function<void(Step&)> onStepStarted;
    std::function<void()> onFinished;

private:
    void onStepDone(Step& step);
    void startAt(size_t index);

    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    std::vector<std::unique_ptr<Step>> steps;
    size_t current = 0;
    bool started = false;
    bool finished = false;
    PetitionRegistry hops;
};

} // namespace ostrel
