#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/ThreadDispatcher.h"

#include "kiln/base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>

namespace {

using ostrel::KLDispatcher;
using ostrel::Petition;
using ostrel::ThreadDispatcher;

// Waits (bounded) for a condition set by another thread.
template <typename F> bool eventually(F condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

TEST(Dispatcher, ShutdownAnswersServiceShutdown)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::shared_ptr<ostrel::Dispatcher> dispatcher;
        if (kind == 0)
            dispatcher = std::make_shared<ThreadDispatcher>("WorkDispatcher", 0, 3);
        else
            dispatcher = KLDispatcher::create();
        dispatcher->shutdown();
        bool ran = false;
        const Petition a = dispatcher->dispatch([&] { ran = true; });
        const Petition b = dispatcher->dispatchWithPetition([&](Petition&) { ran = true; });
        const Petition c = dispatcher->dispatchRepeating([&](Petition&) { return ran = true; });
        dispatcher->update();
        for (const Petition& p : { a, b, c }) {
            EXPECT_TRUE(p.isOver());
            EXPECT_EQ(p.getError().getMessage(), "Service shutdown");
            EXPECT_TRUE(p.getError().isDomain("Service"));
            EXPECT_EQ(p.getError().getCode(), 0);
        }
        EXPECT_FALSE(ran);
    }
}

TEST(Dispatcher, WorkDispatcherRunsTasksOnItsThreeNamedWorkers)
{
    // Declared before the dispatcher, so that its workers are joined before what they
    // wait on goes, even when the test ends early.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::set<std::thread::id> ids;
    std::string osName;
    ThreadDispatcher work("WorkDispatcher", 0, 3);
    EXPECT_EQ(work.getThreadCount(), 3);
    std::vector<Petition> petitions;
    // Three tasks that only finish together prove three workers run at once.
    for (int i = 0; i < 3; ++i) {
        petitions.push_back(work.dispatch([&] {
            std::unique_lock lock(mutex);
            ids.insert(std::this_thread::get_id());
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            osName = name;
            ++arrived;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived == 3; });
        }));
    }
    ASSERT_TRUE(
        eventually([&] { return petitions[0].isOver() && petitions[1].isOver() && petitions[2].isOver(); }));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(osName, "WorkDispatcher");
    EXPECT_EQ(ThreadDispatcher::osThreadName("CommandManagerThreadDispatcher"), "CommandManagerT");
    EXPECT_EQ(ThreadDispatcher::osThreadName("ServicesLowPrioCurlHttpClient").size(), 15u);
}

TEST(Dispatcher, CancelQueuedWaitsForTheRunningTask)
{
    std::atomic<bool> started { false }, ended { false };
    bool queuedRan = false;
    ThreadDispatcher dispatcher("Test", 0, 1); // joined before the flags go
    const Petition running = dispatcher.dispatchWithPetition([&](Petition& self) {
        started = true;
        while (self.isPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = true;
    });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    const Petition queued = dispatcher.dispatch([&] { queuedRan = true; });
    EXPECT_TRUE(dispatcher.cancelQueued(true));
    EXPECT_TRUE(ended); // returned only after the running task ended
    EXPECT_TRUE(running.isOver());
    EXPECT_TRUE(queued.isOver());
    dispatcher.shutdown();
    EXPECT_FALSE(queuedRan);
}

TEST(Dispatcher, CancelQueuedWithWaitFromItsOwnTaskDoesNotDeadlock)
{
    for (int kind = 0; kind < 2; ++kind) {
        std::shared_ptr<ostrel::Dispatcher> dispatcher;
        if (kind == 0)
            dispatcher = std::make_shared<ThreadDispatcher>("Test", 0, 1);
        else
            dispatcher = KLDispatcher::create();
        std::atomic<bool> returned { false };
        const Petition p = dispatcher->dispatch([&] {
            dispatcher->cancelQueued(true);
            returned = true;
        });
        if (kind == 1)
            dispatcher->update();
        EXPECT_TRUE(eventually([&] { return returned.load() && p.isOver(); }));
        dispatcher->shutdown();
    }
}

TEST(Dispatcher, KLDispatcherRunsOnlyInsideUpdate)
{
    auto main = KLDispatcher::create();
    std::vector<int> order;
    Petition nested;
    main->dispatch([&] { order.push_back(1); });
    main->dispatch([&] {
        order.push_back(2);
        nested = main->dispatch([&] { order.push_back(3); }); // queued by a task: next run
    });
    // Dispatch from another thread is fine; it still runs on the updating thread.
    std::thread::id ranOn;
    std::thread([&] { main->dispatch([&] { ranOn = std::this_thread::get_id(); }); }).join();
    EXPECT_TRUE(order.empty());
    main->update();
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(nested.isPending());
    main->update();
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));

    // Paused: tasks stay queued until resumed.
    bool ran = false;
    main->pause();
    main->dispatch([&] { ran = true; });
    main->update();
    EXPECT_FALSE(ran);
    main->resume();
    main->update();
    EXPECT_TRUE(ran);

    // A cancelled task never starts; a repeating task runs until it says it is done.
    bool cancelledRan = false;
    Petition cancelled = main->dispatch([&] { cancelledRan = true; });
    cancelled.cancel();
    int repeats = 0;
    const Petition repeating = main->dispatchRepeating([&](Petition&) { return ++repeats == 3; });
    for (int i = 0; i < 5; ++i)
        main->update();
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(repeats, 3);
    EXPECT_TRUE(repeating.isOver());
}

TEST(Dispatcher, PeriodicDispatcherWakesOnUpdate)
{
    // A 10-second interval: the task would wait a whole tick, but update() wakes a worker.
    std::atomic<int> runs { 0 };
    ThreadDispatcher periodic("Periodic", 10, 1); // joined before the counter goes
    const Petition p = periodic.dispatchRepeating([&](Petition& self) {
        ++runs;
        return !self.isPending();
    });
    periodic.update();
    ASSERT_TRUE(eventually([&] { return runs.load() >= 1; }));
    const int before = runs.load();
    periodic.update();
    ASSERT_TRUE(eventually([&] { return runs.load() > before; }));
    periodic.shutdown(); // cancels the repeating task and joins
    EXPECT_TRUE(p.isOver());
}

} // namespace

namespace {

TEST(Dispatcher, KLDispatcherIsDrivenByTheEngineScheduler)
{
    kiln::RefPtr<kiln::Scheduler> engine(new kiln::Scheduler());
    engine->release(); // the RefPtr holds the only reference
    std::weak_ptr<KLDispatcher> weak;
    {
        auto main = KLDispatcher::create();
        weak = main;
        main->start(engine.get(), 0);
        EXPECT_TRUE(main->isStarted());
        int runs = 0;
        main->dispatch([&] { ++runs; });
        engine->update(1.0f / 60);
        EXPECT_EQ(runs, 1);

        main->pause(); // the per-frame entry stops
        main->dispatch([&] { ++runs; });
        engine->update(1.0f / 60);
        EXPECT_EQ(runs, 1);
        main->resume();
        engine->update(1.0f / 60);
        EXPECT_EQ(runs, 2);
    }
    EXPECT_FALSE(weak.expired()); // the engine's entry keeps it alive until shutdown
    weak.lock()->shutdown();
    EXPECT_FALSE(engine->isUpdateScheduled(weak.lock().get()));
    engine->update(1.0f / 60);
    EXPECT_TRUE(weak.expired());
}

} // namespace

namespace {

TEST(Dispatcher, RepeatingTaskDoesNotStarveLaterTasks)
{
    std::atomic<bool> later { false };
    std::atomic<int> spins { 0 };
    std::atomic<bool> ran { false };
    ThreadDispatcher dispatcher("Test", 0, 1); // joined before the flags go
    const Petition repeating = dispatcher.dispatchRepeating([&](Petition&) {
        ++spins;
        return later.load();
    });
    ASSERT_TRUE(eventually([&] { return spins.load() > 0; }));
    dispatcher.dispatch([&] { later = true; });
    EXPECT_TRUE(eventually([&] { return repeating.isOver(); }));

    // Paused: nothing runs and the worker does not spin; resume runs the queue.
    dispatcher.pause();
    dispatcher.dispatch([&] { ran = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(ran);
    dispatcher.resume();
    EXPECT_TRUE(eventually([&] { return ran.load(); }));
}

} // namespace
