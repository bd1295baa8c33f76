// The scheduler's timers, per-frame update order, removal during callbacks and the
// cross-thread queue.
#include "kiln/base/Scheduler.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override
    {
        scheduler->release();
        PoolManager::destroyInstance();
    }
    Scheduler* scheduler = nullptr;
    int targetA = 0;
    int targetB = 0;
};

struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    std::vector<float> frames;
    std::vector<float> expectedSteps;
    bool stillScheduled;
};

TEST_F(SchedulerTest, TimerCases)
{
    const std::vector<TimerCase> cases = {
        { "interval 0 fires once per frame with the frame's delta", 0.0f, KL_REPEAT_FOREVER, 0.0f,
            { 0.1f, 0.2f, 0.3f }, { 0.2f, 0.3f }, true },
        { "first update fires nothing", 1.0f, KL_REPEAT_FOREVER, 0.0f, { 5.0f }, {}, true },
        { "interval 1 after a 2.5 s frame fires twice", 1.0f, KL_REPEAT_FOREVER, 0.0f, { 0.0f, 2.5f, 0.5f },
            { 1.0f, 1.0f, 1.0f }, true },
        { "repeat 2 with delay 1 fires three times then cancels", 0.5f, 2, 1.0f,
            { 0.0f, 1.0f, 0.5f, 0.5f, 0.5f }, { 1.0f, 0.5f, 0.5f }, false },
        { "repeat 0 fires once", 1.0f, 0, 0.0f, { 0.0f, 3.0f }, { 1.0f }, false },
        { "repeat UINT_MAX is finite, not forever", 1.0f, UINT_MAX, 0.0f, { 0.0f, 1.0f }, { 1.0f }, true },
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> steps;
        scheduler->schedule([&steps](float dt) { steps.push_back(dt); }, &targetA, c.interval, c.repeat,
            c.delay, false, "timer");
        for (float frame : c.frames) {
            scheduler->update(frame);
        }
        ASSERT_EQ(steps.size(), c.expectedSteps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_FLOAT_EQ(steps[i], c.expectedSteps[i]) << i;
        }
        EXPECT_EQ(scheduler->isScheduled("timer", &targetA), c.stillScheduled);
        scheduler->unscheduleAllForTarget(&targetA);
    }
}

TEST_F(SchedulerTest, BacklogIsKeptAndSameKeyOnlyChangesInterval)
{
    int fired = 0;
    scheduler->schedule([&](float) { ++fired; }, &targetA, 1.0f, false, "t");
    scheduler->update(0);
    scheduler->update(2.5f); // fires twice, keeps 0.5
    EXPECT_EQ(fired, 2);
    scheduler->update(0.5f);
    EXPECT_EQ(fired, 3);

    // Rescheduling with another callback keeps the old one and changes the interval only.
    int other = 0;
    scheduler->schedule([&](float) { ++other; }, &targetA, 0.25f, false, "t");
    scheduler->update(0.5f);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(fired, 5);
}

TEST_F(SchedulerTest, BadInputIsIgnored)
{
    int fired = 0;
    scheduler->schedule([&](float) { ++fired; }, nullptr, 0, false, "k");
    scheduler->schedule([&](float) { ++fired; }, &targetA, 0, false, "");
    scheduler->unschedule("unknown", &targetA);
    scheduler->unschedule("unknown", nullptr);
    scheduler->unscheduleUpdate(&targetB);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->update(1);
    scheduler->update(1);
    EXPECT_EQ(fired, 0);

    std::vector<float> steps;
    scheduler->schedule([&](float dt) { steps.push_back(dt); }, &targetA, 0.5f, false, "k");
    scheduler->update(0);
    for (float bad : { NAN, -3.0f, INFINITY }) {
        scheduler->update(bad);
    }
    scheduler->update(0.5f);
    ASSERT_EQ(steps.size(), 1u) << "bad deltas count as 0";
    EXPECT_FLOAT_EQ(steps[0], 0.5f);
}

TEST_F(SchedulerTest, HugeDeltaWithTinyIntervalEnds)
{
    int fired = 0;
    scheduler->schedule([&](float) { ++fired; }, &targetA, 1e-6f, false, "k");
    scheduler->update(0);
    scheduler->update(1e30f);
    EXPECT_GT(fired, 0);
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLivesUntilItsUpdateReturns)
{
    std::vector<std::string> order;
    scheduler->schedule(
        [&](float) {
            order.push_back("self");
            scheduler->unschedule("self", &targetA);
            // Still callable: the scheduler holds the timer until this update returns.
            order.push_back(scheduler->isScheduled("self", &targetA) ? "still" : "gone");
        },
        &targetA, 0, false, "self");
    scheduler->schedule([&](float) { order.push_back("next"); }, &targetA, 0, false, "next");
    scheduler->update(0);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string> { "self", "gone", "next", "next" }));
}

TEST_F(SchedulerTest, TimerThatUnschedulesItsWholeTargetEndsTheTargetsRun)
{
    int later = 0;
    scheduler->schedule([&](float) { scheduler->unscheduleAllForTarget(&targetA); }, &targetA, 0, false, "a");
    scheduler->schedule([&](float) { ++later; }, &targetA, 0, false, "b");
    scheduler->update(0);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(scheduler->isScheduled("a", &targetA));
}

TEST_F(SchedulerTest, TimersRunInTheOrderTargetsWereScheduled)
{
    std::vector<int> order;
    std::vector<int> targets(50);
    for (int i = 49; i >= 0; --i) {
        scheduler->schedule([&order, i](float) { order.push_back(i); }, &targets[i], 0, false, "k");
    }
    scheduler->unschedule("k", &targets[10]);
    scheduler->update(0);
    order.clear();
    scheduler->update(0.1f);
    ASSERT_EQ(order.size(), 49u);
    EXPECT_EQ(order.front(), 49);
    EXPECT_EQ(order.back(), 0);
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenSchedulingOrder)
{
    std::vector<std::string> order;
    int t[6];
    auto add = [&](int index, int priority, const char* name) {
        scheduler->schedulePerFrame(
            [&order, name](float) { order.push_back(name); }, &t[index], priority, false);
    };
    add(0, 5, "pos5");
    add(1, 0, "zero1");
    add(2, -1, "neg1a");
    add(3, INT_MIN, "system");
    add(4, -1, "neg1b");
    add(5, 0, "zero2");
    scheduler->update(0.016f);
    EXPECT_EQ(order, (std::vector<std::string> { "system", "neg1a", "neg1b", "zero1", "zero2", "pos5" }));
}

TEST_F(SchedulerTest, UnscheduleAndPriorityChangeInsideAnUpdate)
{
    std::vector<std::string> order;
    scheduler->schedulePerFrame(
        [&](float) {
            order.push_back("A");
            scheduler->unscheduleUpdate(&targetB);
            scheduler->unscheduleUpdate(&targetA);
        },
        &targetA, 0, false);
    scheduler->schedulePerFrame([&](float) { order.push_back("B"); }, &targetB, 1, false);
    scheduler->update(0.1f);
    EXPECT_EQ(order, std::vector<std::string> { "A" });
    EXPECT_FALSE(scheduler->isUpdateScheduled(&targetA));

    // A priority change asked for while the lists are walked keeps the old priority.
    order.clear();
    int c = 0;
    scheduler->schedulePerFrame([&](float) { order.push_back("C"); }, &c, 0, false);
    scheduler->schedulePerFrame(
        [&](float) {
            order.push_back("D");
            scheduler->schedulePerFrame([&](float) { order.push_back("C2"); }, &c, -5, false);
        },
        &targetB, -1, false);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string> { "D", "C", "D", "C" }));
}

TEST_F(SchedulerTest, CallbackDestroyedDuringCleanupMayRescheduleAnother)
{
    struct Guard {
        std::function<void()> onDestroy;
        ~Guard() { onDestroy(); }
    };
    int bRuns = 0;
    auto guard = std::make_shared<Guard>();
    guard->onDestroy = [&] { scheduler->schedulePerFrame([&](float) { ++bRuns; }, &targetB, 0, false); };
    scheduler->schedulePerFrame(
        [this, guard](float) {
            scheduler->unscheduleUpdate(&targetA);
            scheduler->unscheduleUpdate(&targetB);
        },
        &targetA, 0, false);
    guard.reset();
    scheduler->schedulePerFrame([&](float) { ++bRuns; }, &targetB, 0, false);
    // A's callback unschedules both; destroying it afterwards schedules B again.
    scheduler->update(0.1f);
    EXPECT_TRUE(scheduler->isUpdateScheduled(&targetB));
    scheduler->update(0.1f);
    EXPECT_EQ(bRuns, 1);
}

TEST_F(SchedulerTest, PauseAndResumeTarget)
{
    int updates = 0;
    int timers = 0;
    scheduler->schedulePerFrame([&](float) { ++updates; }, &targetA, 0, false);
    scheduler->schedule([&](float) { ++timers; }, &targetA, 0, false, "k");
    scheduler->pauseTarget(&targetA);
    // A timer scheduled later inherits the paused state of the target.
    scheduler->schedule([&](float) { ++timers; }, &targetA, 0, false, "k2");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(updates + timers, 0);
    scheduler->resumeTarget(&targetA);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(timers, 2); // each timer's first unpaused update only starts its clock
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerPriorities)
{
    int system = 0;
    int low = 0;
    int high = 0;
    int t[3];
    scheduler->schedulePerFrame([&](float) { ++system; }, &t[0], Scheduler::PRIORITY_SYSTEM, false);
    scheduler->schedulePerFrame([&](float) { ++low; }, &t[1], -10, false);
    scheduler->schedulePerFrame([&](float) { ++high; }, &t[2], 3, false);
    scheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_NON_SYSTEM_MIN);
    scheduler->update(0.1f);
    EXPECT_EQ(system, 1);
    EXPECT_EQ(low + high, 0);
    scheduler->unscheduleAll();
    scheduler->update(0.1f);
    EXPECT_EQ(system, 1);
}

TEST_F(SchedulerTest, SelectorTimersCallTheTarget)
{
    struct Target : Ref {
        int ticks = 0;
        void tick(float) { ++ticks; }
    };
    auto* target = new Target();
    scheduler->schedule(KL_SCHEDULE_SELECTOR(Target::tick), target, 0, false);
    scheduler->update(0);
    scheduler->update(0.1f);
    EXPECT_EQ(target->ticks, 1);
    EXPECT_TRUE(scheduler->isScheduled(KL_SCHEDULE_SELECTOR(Target::tick), target));
    scheduler->unschedule(KL_SCHEDULE_SELECTOR(Target::tick), target);
    scheduler->update(0.1f);
    EXPECT_EQ(target->ticks, 1);
    target->release();
}

TEST_F(SchedulerTest, FunctionsQueuedFromWorkersRunOnTheMainThreadInQueueOrder)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran; // (worker, sequence), touched only on the main thread
    bool offMainThread = false;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) {
                scheduler->performFunctionInKilnThread([&, w, i] {
                    offMainThread |= std::this_thread::get_id() != mainThread;
                    ran.emplace_back(w, i);
                });
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(ran.empty());
    // A function queued while the queue runs waits for the next frame.
    scheduler->performFunctionInKilnThread(
        [&] { scheduler->performFunctionInKilnThread([&] { ran.emplace_back(-1, -1); }); });
    scheduler->update(0.016f);
    ASSERT_EQ(ran.size(), 400u);
    EXPECT_FALSE(offMainThread);
    std::vector<int> last(4, -1);
    for (auto [worker, sequence] : ran) {
        EXPECT_EQ(sequence, last[worker] + 1) << "worker " << worker;
        last[worker] = sequence;
    }
    scheduler->update(0.016f);
    ASSERT_EQ(ran.size(), 401u);
    EXPECT_EQ(ran.back().first, -1);
}

TEST_F(SchedulerTest, TimeScaleMultipliesDelta)
{
    float seen = 0;
    scheduler->setTimeScale(2.0f);
    scheduler->schedulePerFrame([&](float dt) { seen = dt; }, &targetA, 0, false);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.5f);
}

} // namespace
} // namespace kiln
