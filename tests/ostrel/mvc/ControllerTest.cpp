// The controller tree: queued attach and detach applied in the next update, the order
// of view notifications, ownership and deletion, updatables, and queueing from another
// thread.
#include "RecordingController.h"

#include "kiln/EngineTest.h"
#include "ostrel/mvc/Controller.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using cvmvc::Updatable;
using cvmvc::test::entriesOf;
using cvmvc::test::Log;
using cvmvc::test::RecordingController;

class Controller : public kiln::test::EngineTest {
protected:
    void SetUp() override
    {
        // Starting the animation makes this thread the director's main thread.
        kiln::Director::getInstance()->startAnimation();
        parent = new RecordingController(&log, "parent", true);
    }
    void TearDown() override
    {
        if (parent) {
            parent->unloadIfLoaded();
            delete parent;
        }
        drainPool();
        EngineTest::TearDown();
    }
    void appearParent()
    {
        parent->loadIfNeeded();
        parent->viewWillAppear();
        parent->viewDidAppear();
        log.clear();
    }

    Log log;
    RecordingController* parent = nullptr;
};

class CountingUpdatable : public Updatable {
public:
    CountingUpdatable(int* ticks, int* deletions)
        : ticks(ticks)
        , deletions(deletions)
    {
    }
    ~CountingUpdatable() override { ++*deletions; }
    void update(float) override { ++*ticks; }
    int* ticks;
    int* deletions;
};

TEST_F(Controller, ChildFromAnotherThreadAppearsInNextUpdateAndLeavesInOrder)
{
    appearParent();
    auto* child = new RecordingController(&log, "child", true);
    child->setZOrder(7);
    std::thread([&] { parent->addChildController(child); }).join();
    EXPECT_TRUE(log.empty()) << "nothing is applied before the parent's update";
    EXPECT_EQ(child->getParent(), parent);

    parent->update(0.016f);
    EXPECT_EQ(entriesOf(log, "child"),
        (Log { "load", "viewWillAppear", "viewWillBeAdded", "viewWasAdded", "viewDidAppear" }));
    ASSERT_NE(child->getView(), nullptr);
    EXPECT_EQ(child->getView()->getParent(), parent->getView());
    EXPECT_EQ(child->getView()->getLocalZOrder(), 7.0f);

    log.clear();
    kiln::Node* childView = child->getView();
    childView->retain();
    parent->removeChildController(child);
    EXPECT_TRUE(log.empty());
    parent->update(0.016f);
    EXPECT_EQ(
        entriesOf(log, "child"), (Log { "viewWillDisappear", "viewDidDisappear", "unload", "deleted" }));
    EXPECT_EQ(childView->getParent(), nullptr);
    childView->release();
}

TEST_F(Controller, ChildOfParentNotYetShownGetsAppearanceFromTheParent)
{
    parent->loadIfNeeded();
    log.clear();
    auto* child = new RecordingController(&log, "child", false);
    parent->addChildController(child);
    parent->update(0);
    EXPECT_EQ(entriesOf(log, "child"), (Log { "load" })) << "no view: no added notifications";
    parent->viewWillAppear();
    parent->viewDidAppear();
    EXPECT_EQ(entriesOf(log, "child"), (Log { "load", "viewWillAppear", "viewDidAppear" }));
    EXPECT_TRUE(child->hasAppeared());
}

TEST_F(Controller, ChildAddedAndRemovedInOneFrameIsDeletedSilently)
{
    appearParent();
    auto* child = new RecordingController(&log, "child", true);
    parent->addChildController(child);
    parent->removeChildController(child);
    parent->removeChildController(child); // a second removal is ignored
    parent->update(0);
    EXPECT_EQ(entriesOf(log, "child"), (Log { "deleted" }));
    EXPECT_TRUE(parent->getChildControllers().empty());
}

TEST_F(Controller, NonChildIsDeletedAtOnceOnTheMainThreadAndNextUpdateFromOthers)
{
    appearParent();
    parent->removeChildController(new RecordingController(&log, "stray", false));
    EXPECT_EQ(log, (Log { "stray deleted" }));

    log.clear();
    auto* other = new RecordingController(&log, "other", false);
    std::thread([&] { parent->removeChildController(other); }).join();
    EXPECT_TRUE(log.empty()) << "never deleted off the main thread";
    parent->update(0);
    EXPECT_EQ(log, (Log { "other deleted" }));
    parent->removeChildController(nullptr);
}

TEST_F(Controller, UnloadTearsDownChildrenAndUpdatables)
{
    appearParent();
    int ticks = 0;
    int deletions = 0;
    auto* child = new RecordingController(&log, "child", true);
    parent->addChildController(child);
    parent->addUpdatable(new CountingUpdatable(&ticks, &deletions));
    parent->update(0);
    EXPECT_EQ(ticks, 1);
    log.clear();
    parent->viewWillDisappear();
    parent->viewDidDisappear();
    parent->unloadIfLoaded();
    EXPECT_EQ(log,
        (Log { "parent viewWillDisappear", "child viewWillDisappear", "parent viewDidDisappear",
            "child viewDidDisappear", "parent unload", "child unload", "child deleted" }));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(parent->getView(), nullptr);
}

TEST_F(Controller, UpdatableQueueing)
{
    struct Case {
        const char* name;
        bool removeFirst; // removal queued before the addition in the same frame
        bool removeSameFrame;
        bool deleteIt;
        int ticksAfterTwoFrames;
        int deletions;
    };
    const Case cases[] = {
        { "added", false, false, false, 2, 0 },
        { "added and removed in one frame", false, true, false, 0, 0 },
        { "removed, then added in one frame", true, true, false, 0, 0 },
        { "added and removed with deletion in one frame", false, true, true, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cvmvc::Controller owner;
        int ticks = 0;
        int deletions = 0;
        auto* u = new CountingUpdatable(&ticks, &deletions);
        if (c.removeFirst)
            owner.removeUpdatable(u, c.deleteIt);
        owner.addUpdatable(u);
        EXPECT_EQ(u->getOwner(), &owner);
        if (c.removeSameFrame && !c.removeFirst)
            owner.removeUpdatable(u, c.deleteIt);
        owner.update(0);
        owner.update(0);
        EXPECT_EQ(ticks, c.ticksAfterTwoFrames);
        EXPECT_EQ(deletions, c.deletions);
        if (!c.deleteIt && c.removeSameFrame)
            delete u;
    }
}

TEST_F(Controller, HideViewActsOnlyWithTheOption)
{
    parent->loadIfNeeded();
    parent->hideView();
    EXPECT_TRUE(parent->getView()->isVisible());
    parent->setHideViewOption(true);
    parent->hideView();
    EXPECT_FALSE(parent->getView()->isVisible());
    parent->showView();
    EXPECT_TRUE(parent->getView()->isVisible());
}

TEST_F(Controller, BackPressedRemovesThePlainController)
{
    appearParent();
    auto* child = new RecordingController(&log, "child", false);
    parent->addChildController(child);
    parent->update(0);
    bool handled = false;
    child->onBackPressed(handled);
    EXPECT_TRUE(handled);
    parent->update(0);
    EXPECT_EQ(entriesOf(log, "child").back(), "deleted");
    EXPECT_TRUE(parent->getChildControllers().empty());
}

TEST_F(Controller, ChildrenQueuedWhileTheMainThreadUpdates)
{
    appearParent();
    constexpr int count = 200;
    std::atomic<bool> done { false };
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            auto* child = new cvmvc::Controller();
            parent->addChildController(child);
            if (i % 3 == 0)
                parent->removeChildController(child);
        }
        done = true;
    });
    while (!done)
        parent->update(0);
    producer.join();
    parent->update(0);
    const auto kids = parent->getChildControllers();
    EXPECT_EQ(kids.size(), static_cast<size_t>(count - (count + 2) / 3));
    for (cvmvc::Controller* kid : kids) {
        EXPECT_TRUE(kid->isLoaded());
        EXPECT_TRUE(kid->hasAppeared());
        EXPECT_EQ(kid->getParent(), parent);
    }
}

} // namespace
