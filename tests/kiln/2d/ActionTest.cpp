// The action time model and the action manager: stepping order, removal during a step,
// pausing, and nodes held only by the manager.
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
namespace {

class ActionTest : public test::EngineTest {
protected:
    ActionManager* manager() { return Director::getInstance()->getActionManager(); }
};

// Records every progress it receives; counts live instances; can run a hook in update.
class Probe : public ActionInterval {
public:
    static int alive;
    static Probe* create(float duration, std::vector<float>* progress = nullptr)
    {
        auto* probe = new Probe();
        probe->initWithDuration(duration);
        probe->_progress = progress;
        probe->autorelease();
        return probe;
    }
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    void update(float time) override
    {
        if (_progress) {
            _progress->push_back(time);
        }
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;

private:
    std::vector<float>* _progress = nullptr;
};
int Probe::alive = 0;

class Instant : public ActionInstant {
public:
    int applied = 0;
    void update(float time) override { applied += time == 1.0f; }
};

TEST_F(ActionTest, IntervalProgressAndZeroDuration)
{
    Node* node = Node::create();
    node->onEnter();
    std::vector<float> progress;
    node->runAction(Probe::create(1.0f, &progress));
    manager()->update(10.0f); // first step: progress 0 whatever the delta
    manager()->update(0.25f);
    manager()->update(NAN);
    manager()->update(5.0f);
    EXPECT_EQ(progress, (std::vector<float> { 0.0f, 0.25f, 0.25f, 1.0f }));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    std::vector<float> zero;
    Probe* instantaneous = Probe::create(0.0f, &zero);
    EXPECT_EQ(instantaneous->getDuration(), FLT_EPSILON);
    node->runAction(instantaneous);
    manager()->update(0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "not done after the first step";
    manager()->update(0.0f + FLT_EPSILON);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(zero.back(), 1.0f);

    auto* instant = new Instant();
    node->runAction(instant);
    instant->release();
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    manager()->update(0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->onExit();
}

TEST_F(ActionTest, StoppingOwnNodesActionsInsideUpdate)
{
    Probe::alive = 0;
    Node* node = Node::create();
    node->retain();
    node->onEnter();
    std::vector<float> laterProgress;
    Probe* stopper = Probe::create(1.0f);
    bool aliveDuringStep = false;
    stopper->onUpdate = [&] {
        node->stopAllActions();
        aliveDuringStep = stopper->getDescription() == "<Action | Tag = -1";
    };
    node->runAction(stopper);
    node->runAction(Probe::create(1.0f, &laterProgress));
    drainPool();
    manager()->update(0.1f);
    EXPECT_TRUE(aliveDuringStep);
    EXPECT_TRUE(laterProgress.empty()) << "the node's other actions do not run that frame";
    EXPECT_EQ(Probe::alive, 0);
    node->onExit();
    node->release();
}

TEST_F(ActionTest, NodeHeldOnlyByTheManagerIsReleasedAfterTheNextUpdate)
{
    Probe::alive = 0;
    struct Tracked : Node {
        bool* destroyed = nullptr;
        ~Tracked() override { *destroyed = true; }
    };
    bool destroyed = false;
    auto* node = new Tracked();
    node->destroyed = &destroyed;
    node->onEnter();
    node->runAction(Probe::create(10.0f));
    node->release(); // only the manager holds it now
    EXPECT_FALSE(destroyed);
    manager()->update(0.1f);
    EXPECT_TRUE(destroyed);
    drainPool();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(ActionTest, OrderTagsAndPausing)
{
    Node* node = Node::create();
    node->onEnter();
    std::vector<std::string> order;
    Probe* first = Probe::create(5.0f);
    first->onUpdate = [&] { order.push_back("first"); };
    Probe* second = Probe::create(5.0f);
    second->onUpdate = [&] { order.push_back("second"); };
    first->setTag(3);
    second->setTag(3);
    node->runAction(first);
    node->runAction(second);
    manager()->update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(node->getActionByTag(3), first);

    node->stopActionByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "only the first match";
    EXPECT_EQ(node->getActionByTag(3), second);

    manager()->update(1.0f);
    node->pause();
    manager()->update(1.0f);
    EXPECT_FLOAT_EQ(second->getElapsed(), 1.0f) << "paused: no progress";
    node->resume();
    manager()->update(1.0f);
    EXPECT_FLOAT_EQ(second->getElapsed(), 2.0f);
    node->onExit();
}

TEST_F(ActionTest, ActionOnNodeOutsideTheSceneWaitsPausedAndRestartsItsClock)
{
    Node* parent = Node::create();
    parent->onEnter();
    Node* node = Node::create();
    std::vector<float> progress;
    node->runAction(Probe::create(1.0f, &progress));
    manager()->update(0.5f);
    EXPECT_TRUE(progress.empty());
    parent->addChild(node);
    manager()->update(0.7f);
    manager()->update(0.5f);
    EXPECT_EQ(progress, (std::vector<float> { 0.0f, 0.5f }));
    parent->onExit();
}

TEST_F(ActionTest, RemoveChildWithoutCleanupKeepsActionsPausedAndReaddingResumes)
{
    Node* parent = Node::create();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    Probe* probe = Probe::create(10.0f);
    child->runAction(probe);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0, "t");
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(0);
    scheduler->update(1.0f);
    EXPECT_FLOAT_EQ(probe->getElapsed(), 1.0f);

    child->retain();
    parent->removeChild(child, false);
    scheduler->update(1.0f);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(probe->getElapsed(), 1.0f);
    EXPECT_EQ(ticks, 1);

    parent->addChild(child);
    child->release();
    scheduler->update(1.0f);
    EXPECT_FLOAT_EQ(probe->getElapsed(), 2.0f);
    EXPECT_EQ(ticks, 2);

    parent->removeChild(child, true);
    EXPECT_EQ(manager()->getNumberOfRunningActionsInTarget(child), 0u);
    parent->onExit();
}

TEST_F(ActionTest, RemovingANodeFromAnActionUpdateIsSafe)
{
    Node* parent = Node::create();
    parent->retain();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    Probe* probe = Probe::create(1.0f);
    probe->onUpdate = [&] { child->removeFromParent(); };
    child->runAction(probe);
    drainPool(); // the child now lives only through its parent (and the manager)
    manager()->update(0.1f);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    manager()->update(0.1f);
    parent->onExit();
    parent->release();
}

} // namespace
} // namespace kiln
