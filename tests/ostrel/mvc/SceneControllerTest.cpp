// Scene controllers: the lazily created scene, the popup queue above the scene's views,
// and what the back key does with and without popups.
#include "MvcFixture.h"

#include "ostrel/mvc/PopupShowerController.h"

#include "kiln/2d/Scene.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"

#include <gtest/gtest.h>

namespace {

using namespace cvmvc;
using cvmvc::test::entriesOf;
using cvmvc::test::Log;

class SceneController : public cvmvc::test::MvcFixture { };

TEST_F(SceneController, SceneIsCreatedLazilyAndHoldsThePopupQueueOnTop)
{
    auto* plain = scene("plain");
    EXPECT_EQ(plain->getScene(), nullptr);
    root->pushSceneControllerWithTransition(plain, TransitionConfig::immediate());
    frame(0);
    ASSERT_NE(plain->getScene(), nullptr);
    EXPECT_EQ(runningScene(), plain->getScene());
    PopupShowerController* queue = plain->getPopupShower();
    ASSERT_NE(queue, nullptr);
    ASSERT_NE(queue->getView(), nullptr);
    EXPECT_EQ(queue->getView()->getParent(), plain->getScene());
    EXPECT_EQ(queue->getView()->getLocalZOrder(), 9999999.0f);
    EXPECT_FALSE(plain->isShowingPopup());
    EXPECT_EQ(plain->getTopPopupController(), nullptr);

    kiln::Scene* own = kiln::Scene::create();
    auto* given = new cvmvc::test::RecordingScene(&log, "given", false, own);
    root->pushSceneControllerWithTransition(given, TransitionConfig::immediate());
    frame(0);
    EXPECT_EQ(given->getScene(), own);
    EXPECT_EQ(runningScene(), own);
}

TEST_F(SceneController, PopupShownBeforeTheQueueIsAttachedStillShows)
{
    auto* host = scene("host");
    root->pushSceneControllerWithTransition(host, TransitionConfig::immediate());
    auto* early = popup("early");
    host->showPopup(early);
    run(0.5f);
    ASSERT_NE(early->getView(), nullptr);
    EXPECT_EQ(early->getView()->getParent(), host->getPopupShower()->getPopupLayer());
    EXPECT_EQ(host->getPopupShower()->getView()->getParent(), host->getScene());
    EXPECT_EQ(entriesOf(log, "early").back(), "viewDidAppear");
}

TEST_F(SceneController, BackKeyIsSwallowedWhileAPopupAnimates)
{
    auto* host = pushNow("host");
    auto* dialog = popup("dialog");
    host->showPopup(dialog);
    frame(1.0f / 60);
    bool handled = false;
    host->onBackPressed(handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(host->isShowingPopup()) << "the popup stays while it animates";
    EXPECT_EQ(root->getCurrentSceneController(), host);

    run(0.5f);
    handled = false;
    host->onBackPressed(handled);
    EXPECT_TRUE(handled);
    run(0.5f);
    EXPECT_EQ(entriesOf(log, "dialog").back(), "deleted") << "the popup took the key";
    EXPECT_EQ(root->getCurrentSceneController(), host);
}

TEST_F(SceneController, BackModes)
{
    struct Case {
        int mode;
        size_t stackAfter; // starting from 3: base, marked, top
    };
    const Case cases[] = { { 0, 2 }, { 2, 2 }, { 1, 2 }, { 3, 2 }, { 4, 2 }, { 9, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        while (root->getSceneStackSize() > 1) {
            root->popSceneControllerWithTransition(TransitionConfig::immediate());
            frame(0);
        }
        pushNow("marked");
        auto* top = scene("top");
        root->pushSceneControllerWithMark("start", top, TransitionConfig::immediate());
        frame(0);
        top->setBackMode(c.mode);
        top->setSceneMarkName("start");
        int popCalls = 0;
        int markCalls = 0;
        top->setPopCallback([&] { ++popCalls; });
        top->setPopToMarkCallback([&] { ++markCalls; });
        bool handled = false;
        top->onBackPressed(handled);
        EXPECT_TRUE(handled);
        run(0.6f);
        EXPECT_EQ(root->getSceneStackSize(), c.stackAfter);
        EXPECT_EQ(popCalls, c.mode == 1 || c.mode == 3 ? 1 : 0);
        EXPECT_EQ(markCalls, c.mode == 0 || c.mode == 2 ? 1 : 0);
        EXPECT_TRUE(dispatcher()->isTouchEnabled());
    }
}

} // namespace
