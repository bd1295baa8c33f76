// The root controller's scene stack over the real director: batching of requests,
// transitions and their codes, deferral while a transition runs, scene marks, touch
// blocking and the root's own children carried from scene to scene.
#include "MvcFixture.h"

#include "kiln/2d/CallbackTransition.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/TransitionFade.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace cvmvc;
using cvmvc::test::entriesOf;
using cvmvc::test::Log;

class RootController : public cvmvc::test::MvcFixture { };

TEST_F(RootController, TwoPushesOneFrame)
{
    auto* a = pushNow("a");
    log.clear();
    auto* b = scene("b");
    auto* c = scene("c");
    std::thread([&] {
        root->pushSceneControllerWithTransition(b, TransitionConfig(FADE, 0.2f));
        root->pushSceneControllerWithTransition(c, TransitionConfig(FADE, 0.2f));
    }).join();
    EXPECT_TRUE(log.empty()) << "requests from another thread wait for the main thread";

    frame(1.0f / 60);
    EXPECT_EQ(entriesOf(log, "a"), (Log { "viewWillDisappear", "viewDidDisappear" }));
    EXPECT_EQ(entriesOf(log, "b"), (Log { "load", "viewWillAppear", "viewDidAppear" }))
        << "the first push is applied at once";
    EXPECT_EQ(entriesOf(log, "c"), (Log { "load", "viewWillAppear" }));
    EXPECT_TRUE(runningScene()->isTransitionScene()) << "only the last push animates";
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    EXPECT_TRUE(root->isTransitioning());

    run(0.4f);
    EXPECT_EQ(entriesOf(log, "b"), (Log { "load", "viewWillAppear", "viewDidAppear", "viewDidDisappear" }));
    EXPECT_EQ(entriesOf(log, "c"), (Log { "load", "viewWillAppear", "viewDidAppear" }));
    EXPECT_EQ(runningScene(), c->getScene());
    EXPECT_EQ(root->getCurrentSceneController(), c);
    EXPECT_EQ(root->getSceneStackSize(), 4u);
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    (void)a;
}

TEST_F(RootController, RequestDuringTransitionWaitsForIt)
{
    auto* a = scene("a");
    root->pushSceneControllerWithTransition(a, TransitionConfig(FADE, 0.2f));
    EXPECT_TRUE(root->isTransitioning()) << "a request on an idle root is applied at once";
    root->pushSceneControllerWithTransition(scene("b"), TransitionConfig::immediate());
    frame(1.0f / 60);
    EXPECT_TRUE(entriesOf(log, "b").empty());
    run(0.4f);
    Log relevant;
    for (const auto& entry : log) {
        if (entry.rfind("a ", 0) == 0 || entry.rfind("b ", 0) == 0)
            relevant.push_back(entry);
    }
    // b is loaded only once a has appeared, in a batch of its own.
    ASSERT_GE(relevant.size(), 4u);
    EXPECT_EQ(relevant[2], "a viewDidAppear");
    EXPECT_EQ(relevant[3], "b load");
    EXPECT_EQ(root->getCurrentSceneController()->getScene(), runningScene());
    EXPECT_EQ(root->getSceneStackSize(), 3u);
}

TEST_F(RootController, PopToSceneMarkThreeScenesDown)
{
    auto* base = root->getCurrentSceneController();
    root->pushSceneControllerWithMark("flow", scene("a"), TransitionConfig::immediate());
    frame(0);
    pushNow("b");
    pushNow("c");
    ASSERT_EQ(root->getSceneStackSize(), 4u);
    log.clear();

    root->popToSceneMark("missing");
    frame(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(root->getSceneStackSize(), 4u);

    root->popToSceneMark("flow", TransitionConfig(FADE, 0.2f));
    EXPECT_EQ(entriesOf(log, "a"), (Log { "unload", "deleted" })) << "middle controllers go at once";
    EXPECT_EQ(entriesOf(log, "b"), (Log { "unload", "deleted" }));
    EXPECT_EQ(entriesOf(log, "c"), (Log { "viewWillDisappear" }));
    run(0.4f);
    EXPECT_EQ(entriesOf(log, "c"), (Log { "viewWillDisappear", "viewDidDisappear", "unload", "deleted" }));
    EXPECT_EQ(root->getCurrentSceneController(), base);
    EXPECT_EQ(runningScene(), base->getScene());

    // The mark now names the scene on top: nothing to pop.
    root->addSceneMark("here");
    root->popToSceneMark("here");
    frame(0);
    EXPECT_EQ(root->getSceneStackSize(), 1u);
}

TEST_F(RootController, MarksAboveTheStackAreDropped)
{
    pushNow("a");
    root->addSceneMark("deep"); // depth 2
    pushNow("b");
    EXPECT_TRUE(root->hasSceneMark("deep"));
    root->popSceneControllerWithTransition(TransitionConfig::immediate());
    frame(0);
    EXPECT_TRUE(root->hasSceneMark("deep")) << "depth 2 is still on the stack";
    root->popSceneControllerWithTransition(TransitionConfig::immediate());
    frame(0);
    EXPECT_FALSE(root->hasSceneMark("deep"));
}

TEST_F(RootController, TransitionCodes)
{
    int factoryCalls = 0;
    struct Case {
        const char* name;
        TransitionConfig config;
        bool transitionScene; // a transition scene runs in the next frame
    };
    const Case cases[] = {
        { "fade", { FADE, 0.2f }, true },
        { "fade over", { FADE_OVER, 0.2f }, true },
        { "cross fade", { CROSS_FADE, 0.2f }, true },
        { "slide from the right", { SLIDE_IN_R, 0.2f }, true },
        { "slide from the left", { SLIDE_IN_L, 0.2f }, true },
        { "mask without a mask file", { MASK, 0.2f }, true },
        { "factory",
            { FACTORY, 0.2f,
                [&](float duration, kiln::Scene* s, std::function<void()> done) -> kiln::Scene* {
                    ++factoryCalls;
                    return kiln::CallbackTransition<kiln::TransitionFade>::create(duration, s, done);
                } },
            true },
        { "factory missing", { FACTORY, 0.2f }, false },
        { "none", { NONE, 0.2f }, false },
        { "zero duration", { FADE, 0.0f }, false },
        { "unknown code", { 42, 0.2f }, true },
        { "negative code", { -1, 0.2f }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* next = scene(c.name);
        root->pushSceneControllerWithTransition(next, c.config);
        frame(1.0f / 60);
        EXPECT_EQ(runningScene()->isTransitionScene(), c.transitionScene);
        run(0.5f);
        EXPECT_EQ(runningScene(), next->getScene());
        EXPECT_EQ(root->getCurrentSceneController(), next);
        EXPECT_FALSE(root->isTransitioning());
        EXPECT_TRUE(dispatcher()->isTouchEnabled());
    }
    EXPECT_EQ(factoryCalls, 1);
}

TEST_F(RootController, DefaultTransitionIsAShortFade)
{
    TransitionConfig initial = root->getDefaultTransition();
    EXPECT_EQ(initial.type, FADE);
    EXPECT_FLOAT_EQ(initial.duration, 0.2f);
    root->setDefaultTransition(FADE_OVER, 0.2f, {});
    EXPECT_EQ(root->getDefaultTransition().type, FADE_OVER);
    EXPECT_EQ(root->getDefaultTransition(2).type, FADE_OVER);
    auto* next = scene("next");
    root->pushSceneController(next);
    EXPECT_TRUE(root->isTransitioning());
    run(0.4f);
    EXPECT_EQ(runningScene(), next->getScene());
}

TEST_F(RootController, RootChildrenTravelWithTheScenes)
{
    auto* overlay = new cvmvc::test::RecordingController(&log, "overlay", true);
    root->addChildController(overlay, 50);
    frame(0);
    ASSERT_NE(overlay->getView(), nullptr);
    overlay->getView()->setTag(7);
    EXPECT_EQ(overlay->getView()->getParent(), runningScene());

    auto* next = scene("next");
    root->pushSceneControllerWithTransition(next, TransitionConfig(SLIDE_IN_R, 0.2f));
    run(0.4f);
    kiln::Node* view = overlay->getView();
    EXPECT_EQ(view->getParent(), next->getScene());
    EXPECT_EQ(view->getLocalZOrder(), 50.0f);
    EXPECT_EQ(view->getTag(), 7);

    root->popSceneControllerWithTransition(TransitionConfig::immediate());
    frame(0);
    EXPECT_EQ(view->getParent(), root->getCurrentScene());
    EXPECT_EQ(view->getTag(), 7);
}

TEST_F(RootController, TouchLocksStayBalanced)
{
    pushNow("a");
    pushNow("b");
    // Someone else holds touches off; the root must not release that lock.
    dispatcher()->disableTouches();
    root->replaceAllSceneControllers(scene("fresh"), TransitionConfig(FADE, 0.2f));
    run(1.5f);
    EXPECT_EQ(root->getSceneStackSize(), 1u);
    EXPECT_FALSE(root->isBlockingTouches());
    EXPECT_FALSE(dispatcher()->isTouchEnabled()) << "the foreign lock is still held";
    dispatcher()->enableTouches();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    EXPECT_EQ(entriesOf(log, "fresh").back(), "viewDidAppear");
}

TEST_F(RootController, MainThreadCallbacksRunAtTheEndOfTheUpdate)
{
    std::vector<int> order;
    std::thread([&] { root->runOnMainThread([&] { order.push_back(1); }); }).join();
    root->runOnMainThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    frame(0);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(RootController, WorkerRequestsDuringATransitionArePostedToTheMainThread)
{
    pushNow("a");
    auto* b = scene("b");
    root->pushSceneControllerWithTransition(b, TransitionConfig(FADE, 0.2f));
    ASSERT_TRUE(root->isTransitioning());
    const size_t depth = root->getSceneStackSize();
    auto* c = scene("c");
    std::thread([&] {
        root->pushSceneControllerWithMark("flow", c, TransitionConfig::immediate());
        root->addSceneMark("other");
    }).join();
    EXPECT_FALSE(root->hasSceneMark("flow")) << "the worker touches neither marks nor stack";
    EXPECT_FALSE(root->hasSceneMark("other"));
    EXPECT_EQ(root->getSceneStackSize(), depth);
    EXPECT_TRUE(entriesOf(log, "c").empty());

    run(0.5f);
    EXPECT_EQ(root->getCurrentSceneController(), c);
    EXPECT_EQ(root->getSceneStackSize(), depth + 1);
    ASSERT_TRUE(root->hasSceneMark("flow"));
    EXPECT_TRUE(root->hasSceneMark("other"));
    // The mark was taken below c: closing the flow returns to b.
    std::thread([&] { root->popToSceneMark("flow", TransitionConfig::immediate()); }).join();
    EXPECT_EQ(root->getCurrentSceneController(), c);
    run(0.5f);
    EXPECT_EQ(root->getCurrentSceneController(), b);

    // Replacing everything from a worker while a push animates.
    root->pushSceneControllerWithTransition(scene("e"), TransitionConfig(FADE, 0.2f));
    ASSERT_TRUE(root->isTransitioning());
    auto* d = scene("d");
    std::thread([&] { root->replaceAllSceneControllers(d, TransitionConfig::immediate()); }).join();
    EXPECT_TRUE(entriesOf(log, "d").empty());
    run(1.0f);
    EXPECT_EQ(root->getSceneStackSize(), 1u);
    EXPECT_EQ(root->getCurrentSceneController(), d);
    EXPECT_EQ(runningScene(), d->getScene());
    EXPECT_TRUE(dispatcher()->isTouchEnabled());

    // A request still waiting when the root goes away is dropped with its controller.
    std::thread([&] {
        root->replaceAllSceneControllers(scene("never"), TransitionConfig::immediate());
    }).join();
}

} // namespace
