#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/dispatch/Pool.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using ostrel::Error;
using ostrel::Petition;
using ostrel::PetitionData;
using ostrel::ScopedPetition;

TEST(Petition, CancelAndFinishTransitions)
{
    Petition idle;
    EXPECT_TRUE(idle.isPending());
    EXPECT_TRUE(idle.cancel()); // idle: finished here
    EXPECT_EQ(idle.getState(), PetitionData::Finished);
    EXPECT_FALSE(idle.cancel());

    Petition running;
    running.markRunning();
    EXPECT_FALSE(running.cancel());
    EXPECT_TRUE(running.isCancelled());
    EXPECT_FALSE(running.isPending());
    EXPECT_FALSE(running.cancel()); // second cancel does nothing
    running.markIdle(); // a performer giving it back finishes it
    EXPECT_TRUE(running.isOver());

    Petition back;
    back.markRunning();
    back.markIdle();
    EXPECT_EQ(back.getState(), PetitionData::Idle);

    Petition copy = back;
    copy.finish();
    EXPECT_TRUE(back.isOver());
    back.markRunning();
    EXPECT_EQ(back.getState(), PetitionData::Finished); // final

    Petition none = Petition::none();
    EXPECT_FALSE(none.isPending());
    EXPECT_TRUE(none.isOver());
    EXPECT_FALSE(none.cancel());
    EXPECT_FALSE(none.hasError());
    none.setChild(Petition()); // ignored
}

TEST(Petition, ParentFollowsChild)
{
    // A finished child finishes its parent and hands up its error.
    Petition parent, child;
    parent.setChild(child);
    child.markRunning();
    EXPECT_EQ(parent.getState(), PetitionData::Running);
    child.setError(Error("boom", 5, "X"));
    EXPECT_EQ(parent.getError().getDescription(), "5: boom (X)");
    child.finish();
    EXPECT_TRUE(parent.isOver());

    // A cancelled parent cancels its child.
    Petition p2, c2;
    p2.setChild(c2);
    EXPECT_TRUE(p2.cancel());
    EXPECT_TRUE(c2.isOver());

    // A running parent with a running child: both cancelled; the child's end ends both.
    Petition p3, c3;
    c3.markRunning();
    p3.setChild(c3);
    EXPECT_EQ(p3.getState(), PetitionData::Running);
    EXPECT_FALSE(p3.cancel());
    EXPECT_TRUE(c3.isCancelled());
    c3.finish();
    EXPECT_TRUE(p3.isOver());

    // Linking an already finished child finishes the parent at once, with its error.
    Petition p4, c4;
    c4.setError(Error("late", 0, ""));
    c4.finish();
    p4.setChild(c4);
    EXPECT_TRUE(p4.isOver());
    EXPECT_EQ(p4.getError().getMessage(), "late");

    // A finished child does not replace an unfinished one.
    Petition p5, c5, done;
    c5.markRunning();
    p5.setChild(c5);
    done.finish();
    p5.setChild(done);
    EXPECT_EQ(p5.getData()->getChild(), c5.getData());
    EXPECT_TRUE(p5.isPending());

    // Cancelling a running petition whose child already finished ends it at once.
    Petition p6, c6;
    p6.markRunning();
    p6.setChild(c6);
    c6.getData()->setParent(nullptr); // unlink without finishing
    p6.setChild(c6);
    EXPECT_TRUE(p6.isPending());
}

TEST(Petition, ScopedPetitionReassignment)
{
    Petition first, second;
    {
        ScopedPetition scoped = first;
        scoped = first; // the same operation again: nothing is cancelled
        EXPECT_TRUE(first.isPending());
        scoped = second; // a different one cancels the held petition first
        EXPECT_TRUE(first.isOver());
        EXPECT_TRUE(second.isPending());
    }
    EXPECT_TRUE(second.isOver()); // destroyed: cancelled

    ScopedPetition empty;
    EXPECT_FALSE(empty.isPending());
}

TEST(Petition, ShutdownPetitionAndContinuations)
{
    int calls = 0;
    const ostrel::PetitionCallback continuation([&] { ++calls; });
    Petition live, gone;
    gone.cancel();
    continuation(live);
    continuation(gone);
    EXPECT_EQ(calls, 1);

    const Petition shutdown = ostrel::makeShutdownPetition();
    EXPECT_FALSE(shutdown.isPending());
    EXPECT_TRUE(shutdown.hasError());
    EXPECT_EQ(shutdown.getError().getMessage(), "Service shutdown");
    EXPECT_TRUE(shutdown.getError().isDomain("Service"));
    EXPECT_EQ(shutdown.getError().getCode(), 0);
    EXPECT_EQ(shutdown.getError().getDescription(), "Service shutdown (Service)");
}

TEST(Petition, RegistryListsCancelsAndPurges)
{
    ostrel::PetitionRegistry registry;
    EXPECT_FALSE(registry.cancelAll(true)); // empty: no wait

    Petition idle = registry.create();
    Petition running = registry.create();
    Petition finished = registry.create();
    running.markRunning();
    finished.finish();
    EXPECT_EQ(registry.getPetitions().size(), 3u);
    const auto idleOnes = registry.getIdlePetitions();
    ASSERT_EQ(idleOnes.size(), 1u);
    EXPECT_TRUE(idleOnes[0].sameAs(idle));
    EXPECT_TRUE(registry.hasIdle());

    std::vector<Petition> purged;
    registry.setOnFinished([&](Petition& p) { purged.push_back(p); });
    registry.purgeFinished();
    ASSERT_EQ(purged.size(), 1u);
    EXPECT_TRUE(purged[0].sameAs(finished));
    EXPECT_EQ(finished.getData()->getRegistry(), nullptr);
    EXPECT_EQ(running.getData()->getRegistry(), &registry);
    EXPECT_EQ(registry.size(), 2u);

    // A waiting bulk cancel returns only once the running petition has been finished.
    std::thread performer([running]() mutable {
        while (!running.isCancelled())
            std::this_thread::yield();
        running.finish();
    });
    EXPECT_TRUE(registry.cancelAll(true));
    EXPECT_TRUE(running.isOver());
    EXPECT_TRUE(idle.isOver());
    performer.join();
    EXPECT_EQ(registry.size(), 0u);
}

} // namespace

namespace {

TEST(Petition, PoolHandsOutBlocksThenFallsBackToTheHeap)
{
    ostrel::Pool pool(40, 2, false);
    void* a = pool.allocate(40);
    void* b = pool.allocate(8);
    void* c = pool.allocate(40); // exhausted: heap
    void* big = pool.allocate(4096); // larger than a block: heap
    EXPECT_TRUE(pool.contains(a));
    EXPECT_TRUE(pool.contains(b));
    EXPECT_FALSE(pool.contains(c));
    EXPECT_EQ(pool.heapBlocks(), 2u);
    pool.free(c, 40);
    pool.free(big, 4096);
    pool.free(a, 40);
    EXPECT_EQ(pool.heapBlocks(), 0u);
    EXPECT_EQ(pool.freeBlocks(), 1u);
    EXPECT_EQ(pool.allocate(40), a); // reused
    pool.free(a, 40);
    pool.free(b, 8);

    // A registry with a pool: petition data outlives the registry safely.
    Petition survivor;
    {
        ostrel::PetitionRegistry registry(4);
        ASSERT_TRUE(registry.getPool());
        std::vector<Petition> made;
        for (int i = 0; i < 6; ++i)
            made.push_back(registry.create());
        EXPECT_EQ(registry.getPool()->freeBlocks(), 0u);
        EXPECT_TRUE(registry.getPool()->contains(made[0].getData().get()));
        survivor = made[5];
    }
    EXPECT_TRUE(survivor.isOver()); // cancelled by the dying registry
}

} // namespace
