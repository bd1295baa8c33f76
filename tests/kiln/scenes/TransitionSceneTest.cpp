// Transition bookkeeping with the bare transition scene: which lifecycle calls the two
// scenes get, cleanup after replace but not after push, the empty outgoing scene, and the
// touch lock held from enter to exit.
#include "kiln/2d/TransitionScene.h"
#include "kiln/2d/CallbackTransition.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/input/InputTestSupport.h"
#include "kiln/renderer/SceneTestSupport.h"

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Pixel = std::array<int, 4>;
using Log = std::vector<std::string>;

// Records its lifecycle calls as "<name> <call>".
class LogScene : public Scene {
public:
    static LogScene* create(const std::string& name, Log* log)
    {
        auto* scene = new LogScene();
        scene->_label = name;
        scene->_log = log;
        return createAutoreleased(scene, [](LogScene* s) { return s->init(); });
    }
    void onEnter() override
    {
        record("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("enterFinished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStarted");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Scene::cleanup();
    }

private:
    void record(const char* call) { _log->push_back(_label + " " + call); }
    std::string _label;
    Log* _log = nullptr;
};

class TransitionSceneTest : public SceneTest {
protected:
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // Outlives the director, which the fixture tears down after the test body.
    Log log;
};

TEST_F(TransitionSceneTest, ReplaceCleansTheOutgoingSceneAndPushDoesNot)
{
    for (bool push : { false, true }) {
        log.clear();
        Director* director = startDirector();
        LogScene* a = LogScene::create("A", &log);
        LogScene* b = LogScene::create("B", &log);
        director->runWithScene(a);
        frame();
        log.clear();

        TransitionScene* transition = TransitionScene::create(1.0f, b);
        ASSERT_EQ(transition->getOutScene(), a);
        if (push)
            director->pushScene(transition);
        else
            director->replaceScene(transition);
        frame();
        EXPECT_EQ(director->getRunningScene(), transition);
        EXPECT_EQ(log, (Log { "A exitStarted", "B enter" }));
        EXPECT_FALSE(dispatcher()->isTouchEnabled());

        log.clear();
        // Called outside an action: the first tick starts the hand-over timer, the second
        // fires it and the director switches in the same frame.
        transition->finish();
        frame();
        frame();
        EXPECT_EQ(director->getRunningScene(), b);
        Log expected { "A exit", "B enterFinished" };
        if (!push)
            expected.push_back("A cleanup");
        EXPECT_EQ(log, expected) << (push ? "pushed" : "replaced");
        EXPECT_TRUE(dispatcher()->isTouchEnabled());
        EXPECT_TRUE(a->isVisible());
        EXPECT_EQ(director->getSceneStackSize(), push ? 2u : 1u);
        Director::destroyInstance();
        drainPool();
    }
}

TEST_F(TransitionSceneTest, CallbackRunsOnceAfterTheIncomingSceneFinishedEntering)
{
    Director* director = startDirector();
    LogScene* a = LogScene::create("A", &log);
    LogScene* b = LogScene::create("B", &log);
    director->runWithScene(a);
    frame();
    log.clear();
    auto* transition
        = CallbackTransition<TransitionScene>::create(1.0f, b, [this] { log.push_back("callback"); });
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);
    frame();
    transition->finish();
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(
        log, (Log { "A exitStarted", "B enter", "A exit", "B enterFinished", "callback", "A cleanup" }));

    // An empty callback behaves as the plain transition.
    auto* plain = CallbackTransition<TransitionScene>::create(1.0f, a, nullptr);
    ASSERT_NE(plain, nullptr);
    director->replaceScene(plain);
    frame();
    plain->finish();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(TransitionSceneTest, WithoutRunningSceneTheOutgoingSceneIsEmptyAndNeverEntered)
{
    Director* director = startDirector();
    LogScene* b = LogScene::create("B", &log);
    TransitionScene* transition = TransitionScene::create(0.5f, b);
    Scene* out = transition->getOutScene();
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, b);
    EXPECT_EQ(out->getChildrenCount(), 1); // its default camera only

    director->runWithScene(transition);
    frame();
    EXPECT_FALSE(out->isRunning());
    EXPECT_TRUE(b->isRunning());
    transition->finish();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(log, (Log { "B enter", "B enterFinished" }));
}

TEST_F(TransitionSceneTest, DrawsBothScenesWithTheIncomingOneOnTop)
{
    Director* director = startDirector();
    director->setClearColor(Color4F(0, 0, 0, 1));
    Scene* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Scene* b = Scene::create();
    b->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 160, 240));
    director->runWithScene(a);
    frame();
    director->replaceScene(TransitionScene::create(1.0f, b));
    frame();
    EXPECT_EQ(pixel(80, 120), (Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(pixel(240, 120), (Pixel { 255, 0, 0, 255 }));
}

TEST_F(TransitionSceneTest, TouchesBeganDuringATransitionAreDroppedWhileClaimedOnesStillEnd)
{
    Director* director = startDirector();
    Scene* a = Scene::create();
    int began = 0;
    int ended = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    listener->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runWithScene(a);
    frame();

    TouchSequence early(1, 0);
    early.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    director->replaceScene(TransitionScene::create(1.0f, Scene::create()));
    frame();
    TouchSequence late(1, 1);
    late.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    early.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    late.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

// The director enters no scene that follows a transition, so transitions overlap by
// nesting: the outer one enters the inner one as its incoming scene.
TEST_F(TransitionSceneTest, OverlappingTransitionsHoldTheLockTwiceAndGiveItBack)
{
    Director* director = startDirector();
    director->runWithScene(Scene::create());
    frame();
    Scene* last = Scene::create();
    auto* inner = TransitionScene::create(1.0f, last);
    auto* outer = TransitionScene::create(1.0f, inner);
    director->replaceScene(outer);
    frame();
    EXPECT_TRUE(outer->holdsTouchLock());
    EXPECT_TRUE(inner->holdsTouchLock());
    // One enable gives back one of the two holds.
    dispatcher()->enableTouches();
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    dispatcher()->disableTouches();

    outer->finish();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), inner);
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    inner->finish();
    frame();
    frame();
    EXPECT_EQ(director->getRunningScene(), last);
    // The director gave the outer transition no exit when the inner one replaced it: its
    // hold goes when it is destroyed with the frame's autorelease pool.
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    drainPool();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
}

TEST_F(TransitionSceneTest, DirectorResetMidTransitionRestoresTouches)
{
    Director* director = startDirector();
    director->runWithScene(Scene::create());
    frame();
    // The inner transition is kept alive past the reset, as a controller holding it would.
    auto* inner = TransitionScene::create(1.0f, Scene::create());
    inner->retain();
    director->replaceScene(TransitionScene::create(1.0f, inner));
    frame();
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    director->reset();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    EXPECT_FALSE(inner->holdsTouchLock());
    inner->release();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
}

TEST_F(TransitionSceneTest, TransitionDroppedWithoutExitGivesTheLockBack)
{
    Director* director = startDirector();
    director->runWithScene(Scene::create());
    frame();
    auto* transition = TransitionScene::create(1.0f, Scene::create());
    transition->retain();
    transition->onEnter();
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    transition->onEnter(); // a second enter takes no second hold
    transition->release();
    drainPool();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
}

} // namespace
} // namespace kiln::test
