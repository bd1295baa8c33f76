#include "ostrel/dispatch/Dispatcher.h"

#include "ostrel/util/Log.h"

#include <utility>

namespace ostrel {

namespace {
thread_local const Dispatcher* runningDispatcher = nullptr;

struct RunningScope {
    explicit RunningScope(const Dispatcher* d)
        : previous(runningDispatcher)
    {
        runningDispatcher = d;
    }
    ~RunningScope() { runningDispatcher = previous; }
    const Dispatcher* previous;
};
} // namespace

Dispatcher::Dispatcher(bool snapshotRuns_)
    : snapshotRuns(snapshotRuns_)
{
    registry.setOnFinished([this](Petition& petition) {
        std::lock_guard lock(mutex);
        tasks.erase(petition.getData().get());
    });
}

Dispatcher::~Dispatcher()
{
    shutdown();
    // The registry outlives the task map: stop it from touching the map while it dies.
    registry.setOnFinished(nullptr);
}

Petition Dispatcher::dispatch(std::function<void()> task)
{
    if (isShutdown())
        return makeShutdownPetition();
    return dispatchRepeating([task = std::move(task)](Petition&) {
        if (task)
            task();
        return true;
    });
}

Petition Dispatcher::dispatchWithPetition(std::function<void(Petition&)> task)
{
    if (isShutdown())
        return makeShutdownPetition();
    return dispatchRepeating([task = std::move(task)](Petition& petition) {
        if (task)
            task(petition);
        return true;
    });
}

Petition Dispatcher::dispatchRepeating(std::function<bool(Petition&)> task)
{
    if (isShutdown())
        return makeShutdownPetition();
    Petition petition;
    {
        std::lock_guard lock(mutex);
        petition = registry.create();
        tasks.emplace(petition.getData().get(), std::make_shared<Task>(std::move(task)));
    }
    onQueued();
    return petition;
}

bool Dispatcher::cancelQueued(bool wait)
{
    if (wait && isRunningTaskOnThisThread()) {
        // Waiting here would wait for the very task that is asking: cancel only.
        OSTREL_LOG_ERROR("[Dispatcher::cancelQueued] wait refused inside one of its own tasks");
        wait = false;
    }
    return registry.cancelAll(wait);
}

bool Dispatcher::isRunningTaskOnThisThread() const
{
    return runningDispatcher == this;
}

void Dispatcher::run()
{
    if (paused) {
        // Queued work stays queued; claiming it only to hand it back would spin.
        registry.purgeFinished();
        return;
    }
    if (snapshotRuns) {
        auto claimed = registry.claimIdle(0);
        for (auto& petition : claimed)
            runOne(petition);
    } else {
        // Keep taking the first idle task, but each task at most once per run: a
        // repeating task must not starve the tasks queued behind it.
        std::vector<const PetitionData*> ran;
        while (!isShutdown() && !paused) {
            auto claimed = registry.claimIdle(1, ran);
            if (claimed.empty())
                break;
            ran.push_back(claimed.front().getData().get());
            runOne(claimed.front());
        }
    }
    registry.purgeFinished();
}

void Dispatcher::runOne(Petition& petition)
{
    if (!petition.isPending()) {
        // Cancelled after it was claimed: nobody else will finish it.
        if (petition.isCancelled())
            petition.finish();
        return;
    }
    if (paused) {
        petition.markIdle();
        return;
    }
    std::shared_ptr<Task> task;
    {
        std::lock_guard lock(mutex);
        auto it = tasks.find(petition.getData().get());
        if (it != tasks.end())
            task = it->second;
    }
    if (!task || !*task) {
        petition.markIdle();
        return;
    }
    bool done;
    {
        RunningScope scope(this);
        done = (*task)(petition);
    }
    if (done)
        petition.finish();
    else
        petition.markIdle();
}

void Dispatcher::onShutdown()
{
    registry.cancelAll(false);
}

} // namespace ostrel
