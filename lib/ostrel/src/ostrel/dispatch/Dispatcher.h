#pragma once

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ostrel {

// The task queue shared by the worker-thread and main-thread dispatchers. The task map
// is guarded by its mutex, which is never held while a task runs, so a task may
// dispatch more work to its own dispatcher. Runs are claimed through the registry, so
// no petition runs twice at once even with several workers.
class Dispatcher : public IDispatcher {
public:
    // With snapshotRuns, one run takes every task that is idle when it starts; without,
    // it keeps taking the first idle task until none is left.
    explicit Dispatcher(bool snapshotRuns);
    ~Dispatcher() override;

    Petition dispatch(std::function<void()> task) override;
    Petition dispatchWithPetition(std::function<void(Petition&)> task) override;
    Petition dispatchRepeating(std::function<bool(Petition&)> task) override;
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    bool isPaused() const { return paused; }
    bool cancelQueued(bool wait) override;
    // One run on the calling thread.
    void update() override { run(); }

    // True while the calling thread is running a task of this dispatcher.
    bool isRunningTaskOnThisThread() const;

protected:
    void run();
    void onShutdown() override;
    // Called after a task was queued.
    virtual void onQueued() { }

    PetitionRegistry registry;

private:
    using Task = std::function<bool(Petition&)>;
    void runOne(Petition& petition);

    std::map<const PetitionData*, std::shared_ptr<Task>> tasks;
    std::atomic<bool> paused { false };
    const bool snapshotRuns;
    std::mutex mutex;
};

} // namespace ostrel
