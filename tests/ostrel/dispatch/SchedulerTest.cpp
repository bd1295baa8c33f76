#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/SchedulerKey.h"
#include "ostrel/service/CurrentTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ostrel::Scheduler;

TEST(Scheduler, FourListsAndTheirTiming)
{
    int64_t clock = 1000;
    ostrel::setTimeProvider([&] { return clock; });
    Scheduler scheduler;
    const int owner = 0;
    std::vector<std::string> log;
    scheduler.addAt([&] { log.push_back("at"); }, &owner, "at", 1001);
    scheduler.schedule([&](float t) { log.push_back("forever" + std::to_string(int(t * 10))); }, &owner,
        "forever", 0.2f, -1);
    scheduler.schedule([&](float) { log.push_back("counted"); }, &owner, "counted", 1.0f, 2);
    scheduler.schedule(
        [&](float t) { log.push_back("frame" + std::to_string(int(t * 10))); }, &owner, "frame", 0, -1);

    scheduler.update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string> { "forever5", "frame5" }));
    log.clear();
    clock = 1001; // the timed entry fires once its time is reached, then it is gone
    scheduler.update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string> { "at", "forever5", "counted", "frame5" }));
    log.clear();
    scheduler.update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string> { "forever10", "counted", "frame10" }));
    EXPECT_FALSE(scheduler.isScheduled(&owner, "counted"));
    EXPECT_FALSE(scheduler.isScheduled(&owner, "at"));
    EXPECT_TRUE(scheduler.isScheduled(&owner, "forever"));

    // A count of 0 still runs once.
    int once = 0;
    scheduler.scheduleDelayed([&](float) { ++once; }, &owner, "zero", 0.1f, 0);
    scheduler.update(0.05f);
    scheduler.update(0.05f);
    scheduler.update(0.5f);
    EXPECT_EQ(once, 1);
    ostrel::setTimeProvider(nullptr);
}

TEST(Scheduler, CallbacksMayUnscheduleThemselves)
{
    Scheduler scheduler;
    const int owner = 0;
    int calls = 0;
    bool finishedCall = false;
    scheduler.scheduleEveryFrame(
        [&](float) {
            ++calls;
            scheduler.unschedule(&owner, "self");
            finishedCall = true;
        },
        &owner, "self");
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedCall);

    // Scheduling from inside a callback does not deadlock; the lists run in the order
    // timed, interval, counted, every-frame, so an every-frame entry added by a counted
    // callback already runs in the same update.
    int added = 0;
    scheduler.scheduleCallback(
        [&] { scheduler.scheduleEveryFrame([&](float) { ++added; }, &owner, "added"); }, &owner, "adder", 0,
        1);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(scheduler.isScheduled(&owner, "adder"));
    scheduler.unschedule(&owner, "unknown"); // nothing happens
}

TEST(Scheduler, KeyDestructorRemovesOnlyItsOwnersEntries)
{
    auto scheduler = std::make_shared<Scheduler>();
    Scheduler::setGlobal(scheduler);
    int mine = 0, other = 0;
    ostrel::SchedulerKey keep("update");
    {
        ostrel::SchedulerKey key("update");
        ostrel::scheduleNow(key, [&](float) { ++mine; });
        ostrel::scheduleNow(keep, [&](float) { ++other; });
        ostrel::rescheduleAfter(
            key, [&](float) { ++mine; }, 1.0f, 1);
        ostrel::rescheduleAfter(
            key, [&](float) { ++mine; }, 1.0f, 1); // still one registration
        EXPECT_TRUE(ostrel::isScheduled(key));
        scheduler->update(0.1f);
        EXPECT_EQ(mine, 0); // rescheduling removed the every-frame entry too
    }
    scheduler->update(2.0f);
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(ostrel::isScheduled(keep));
    Scheduler::setGlobal(nullptr);
    ostrel::SchedulerKey orphan("x");
    ostrel::scheduleNow(orphan, [](float) {}); // without a scheduler: nothing registered
    EXPECT_FALSE(ostrel::isScheduled(orphan));
}

TEST(Scheduler, ShutdownClearsAndRefusesEntries)
{
    Scheduler scheduler;
    const int owner = 0;
    int calls = 0;
    scheduler.scheduleEveryFrame([&](float) { ++calls; }, &owner, "a");
    scheduler.shutdown();
    scheduler.scheduleEveryFrame([&](float) { ++calls; }, &owner, "b");
    scheduler.addAt([&] { ++calls; }, &owner, "c", 0);
    scheduler.schedule([&](float) { ++calls; }, &owner, "d", 1.0f, 3);
    scheduler.update(5.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(scheduler.isScheduled(&owner, "a"));
    EXPECT_FALSE(scheduler.isScheduled(&owner, "b"));
    EXPECT_FALSE(scheduler.isScheduled(&owner, "d"));
}

} // namespace
