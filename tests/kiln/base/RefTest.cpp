// Reference counting, the autorelease pool and the retaining containers.
#include "kiln/base/Ref.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Map.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Vector.h"

#include <gtest/gtest.h>

#include <functional>

namespace kiln {
namespace {

// Counts live instances; an optional hook runs in the destructor.
class Counted : public Ref {
public:
    static int alive;
    std::function<void()> onDestroy;

    Counted() { ++alive; }
    ~Counted() override
    {
        --alive;
        if (onDestroy) {
            onDestroy();
        }
    }
    static Counted* create()
    {
        return createAutoreleased(new Counted(), [](Counted*) { return true; });
    }
};
int Counted::alive = 0;

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::alive = 0; }
    void TearDown() override
    {
        PoolManager::destroyInstance();
        EXPECT_EQ(Counted::alive, 0);
    }
    static void drain() { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(RefTest, CreatedObjectDiesAtDrainNotBefore)
{
    Counted* object = Counted::create();
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(Counted::alive, 1);
    drain();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, RetainedObjectSurvivesDrain)
{
    Counted* object = Counted::create();
    object->retain();
    drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(object->getReferenceCount(), 1);
    object->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, AutoreleasedTwiceIsReleasedTwice)
{
    Counted* object = Counted::create();
    object->retain();
    object->autorelease();
    EXPECT_EQ(object->getReferenceCount(), 2);
    drain();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, ReleaseAtOneDestroysInsideTheCall)
{
    auto* object = new Counted();
    bool destroyed = false;
    object->onDestroy = [&] { destroyed = true; };
    object->release();
    EXPECT_TRUE(destroyed);
}

TEST_F(RefTest, AutoreleaseDuringDrainWaitsForNextDrain)
{
    Counted* late = Counted::create();
    late->retain();
    drain(); // late now only owned by us
    Counted* first = Counted::create();
    first->onDestroy = [late] { late->autorelease(); };
    drain();
    EXPECT_EQ(Counted::alive, 1) << "late was released in the drain it joined";
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(late));
    drain();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, ClearingAnEmptyPoolDoesNothingAndIdsIncrease)
{
    drain();
    auto* a = new Counted();
    auto* b = new Counted();
    EXPECT_LT(a->getObjectId(), b->getObjectId());
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool()->getName(), "kiln autorelease pool");
    a->release();
    b->release();
}

TEST_F(RefTest, DestroyInstanceReleasesPendingObjects)
{
    Counted::create();
    Counted::create();
    PoolManager::destroyInstance();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefTest, VectorRetainsWhatItHolds)
{
    auto* a = new Counted();
    auto* b = new Counted();
    {
        Vector<Counted*> v;
        v.pushBack(a);
        v.pushBack(b);
        v.pushBack(a);
        EXPECT_EQ(a->getReferenceCount(), 3);
        v.erase(size_t { 0 });
        EXPECT_EQ(a->getReferenceCount(), 2);
        EXPECT_EQ(v.at(0), b);
        v.replace(0, a);
        EXPECT_EQ(b->getReferenceCount(), 1);
        EXPECT_EQ(a->getReferenceCount(), 3);
        Vector<Counted*> copy(v);
        EXPECT_EQ(a->getReferenceCount(), 5);
        v.eraseObject(a, true);
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(a->getReferenceCount(), 3);
    }
    EXPECT_EQ(a->getReferenceCount(), 1);
    a->release();
    b->release();
}

TEST_F(RefTest, MapAndRefPtrRetainAndRelease)
{
    auto* a = new Counted();
    auto* b = new Counted();
    {
        Map<int, Counted*> map;
        map.insert(1, a);
        map.insert(1, b); // replaces: a released, b retained
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(b->getReferenceCount(), 2);
        EXPECT_EQ(map.at(1), b);
        EXPECT_EQ(map.at(2), nullptr);

        RefPtr<Counted> ptr(a);
        ptr = a; // same pointer: nothing changes
        EXPECT_EQ(a->getReferenceCount(), 2);
        ptr = b;
        EXPECT_EQ(a->getReferenceCount(), 1);
        EXPECT_EQ(b->getReferenceCount(), 3);
        ptr.reset();
        EXPECT_FALSE(ptr);
        EXPECT_EQ(b->getReferenceCount(), 2);
    }
    EXPECT_EQ(b->getReferenceCount(), 1);
    a->release();
    b->release();
}

#ifndef NDEBUG
class Probe : public Ref {
public:
    void setCount(int32_t count) { _referenceCount = count; }
};

TEST_F(RefTest, ReleaseBelowOneAssertsInDebugBuilds)
{
    EXPECT_DEATH(
        {
            auto* probe = new Probe();
            probe->setCount(0);
            probe->release();
        },
        "release on a dead object");
}
#endif

} // namespace
} // namespace kiln
