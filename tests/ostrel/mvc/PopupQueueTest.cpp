// The popup queue of a scene: one popup at a time over the dim layer, popups shown on
// top with their own dim layer, the default in and out actions, input blocking while a
// popup animates, and closing popups in every state.
#include "MvcFixture.h"

#include "ostrel/mvc/PopupShowerController.h"

#include "kiln/2d/Layer.h"
#include "kiln/2d/Node.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace cvmvc;
using cvmvc::test::entriesOf;
using cvmvc::test::Log;

class PopupQueue : public cvmvc::test::MvcFixture {
protected:
    void SetUp() override
    {
        MvcFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = pushNow("host");
        frame(0);
        queue = host->getPopupShower();
        ASSERT_NE(queue, nullptr);
        queue->setOnAllPopupsClosed([this] { ++allClosed; });
        queue->setOnPopupsWillAppear([this] { ++willAppear; });
        log.clear();
    }

    cvmvc::test::RecordingScene* host = nullptr;
    PopupShowerController* queue = nullptr;
    int allClosed = 0;
    int willAppear = 0;
};

const Log shownSequence { "load", "viewWillBeAdded", "viewWasAdded", "viewWillAppear", "viewDidAppear" };

TEST_F(PopupQueue, OnePopupAtATimeOverTheDimLayer)
{
    auto* first = popup("first");
    auto* second = popup("second");
    host->showPopup(first);
    host->showPopup(second);
    EXPECT_EQ(willAppear, 1);
    frame(1.0f / 60);
    EXPECT_TRUE(queue->isAnimating());
    EXPECT_FALSE(dispatcher()->isTouchEnabled()) << "input is blocked while a popup comes in";

    run(0.5f);
    EXPECT_EQ(entriesOf(log, "first"), shownSequence);
    EXPECT_TRUE(entriesOf(log, "second").empty()) << "the second waits";
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    EXPECT_FLOAT_EQ(queue->getDimLayer()->getOpacityFactor(), 0.66f);
    EXPECT_EQ(queue->getDimLayer()->getOpacity(), static_cast<uint8_t>(255 * 0.66f));
    EXPECT_EQ(first->getView()->getOpacity(), 255) << "the popup fades up to its own opacity";
    EXPECT_TRUE(host->isShowingPopup());
    EXPECT_EQ(host->getTopPopupController(), first);

    first->close();
    frame(1.0f / 60);
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    run(0.15f);
    EXPECT_LT(first->getView()->getOpacity(), 200) << "the default out-action fades the popup";
    run(0.6f); // out, then the next popup's in
    EXPECT_EQ(entriesOf(log, "first").back(), "deleted");
    EXPECT_EQ(entriesOf(log, "second"), shownSequence);

    second->close();
    run(0.8f);
    EXPECT_EQ(allClosed, 1);
    EXPECT_FALSE(host->isShowingPopup());
    EXPECT_EQ(queue->getDimLayer()->getOpacity(), 0);
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
}

TEST_F(PopupQueue, DefaultInActionFadesFromZero)
{
    auto* only = popup("only");
    host->showPopup(only);
    frame(1.0f / 60);
    run(0.15f);
    const int midway = only->getView()->getOpacity();
    EXPECT_GT(midway, 60);
    EXPECT_LT(midway, 200);
    EXPECT_TRUE(queue->getPopupLayer()->isVisible());
}

TEST_F(PopupQueue, OnTopOverQueued)
{
    auto* below = popup("below");
    auto* waiting = popup("waiting");
    host->showPopup(below);
    run(0.5f);
    host->showPopup(waiting);
    auto* top = popup("top");
    host->showPopupOnTop(top);
    EXPECT_EQ(queue->getFrontPopupController(), top);
    kiln::extension::KLLayerTouchSwallow* ownDim = queue->getEntryDimLayer(top);
    ASSERT_NE(ownDim, nullptr);
    EXPECT_EQ(ownDim->getOpacity(), 168);
    EXPECT_FLOAT_EQ(ownDim->getOpacityFactor(), 1.0f);
    EXPECT_EQ(ownDim->getParent(), queue->getPopupLayer());

    run(0.5f);
    EXPECT_EQ(entriesOf(log, "top"), shownSequence);
    EXPECT_EQ(below->getView()->getParent(), queue->getPopupLayer()) << "the popup beneath stays";
    EXPECT_TRUE(entriesOf(log, "waiting").empty());

    // The queue outlives this body: unloading the root in the fixture's tear-down still
    // reports a shown popup, so the callback keeps what it writes to alive itself.
    auto shownAgain = std::make_shared<Controller*>(nullptr);
    queue->setOnPopupShown([shownAgain](Controller* c) { *shownAgain = c; });
    top->close();
    run(0.5f);
    EXPECT_EQ(entriesOf(log, "top").back(), "deleted");
    EXPECT_EQ(*shownAgain, below);
    EXPECT_EQ(queue->getFrontPopupController(), below);
    EXPECT_EQ(entriesOf(log, "below"), shownSequence) << "no second appearance for the popup beneath";
    EXPECT_TRUE(entriesOf(log, "waiting").empty());

    below->close();
    run(0.8f);
    EXPECT_EQ(entriesOf(log, "waiting"), shownSequence);
    EXPECT_EQ(allClosed, 0);
}

TEST_F(PopupQueue, OnTopQueuedWhileTheFrontComesInGetsItsDimLayerBack)
{
    auto* first = popup("first");
    auto* over = popup("over");
    host->showPopup(first);
    host->showPopupOnTop(over);
    EXPECT_EQ(queue->getFrontPopupController(), first);
    EXPECT_EQ(queue->getEntryDimLayer(over)->getParent(), nullptr);
    run(0.5f);
    EXPECT_EQ(queue->getFrontPopupController(), over) << "it comes in once the first has appeared";
    run(0.5f);
    EXPECT_EQ(entriesOf(log, "over"), shownSequence);
    EXPECT_EQ(queue->getEntryDimLayer(over)->getParent(), queue->getPopupLayer());
    EXPECT_TRUE(queue->getEntryDimLayer(over)->isVisible());
}

TEST_F(PopupQueue, ClosingPopupsInEveryState)
{
    auto* shown = popup("shown");
    auto* never = popup("never");
    host->showPopup(shown);
    host->showPopup(never);
    run(0.5f);
    queue->closePopup(never);
    EXPECT_EQ(entriesOf(log, "never"), (Log { "deleted" })) << "no lifecycle for a popup never shown";

    queue->closePopup(shown);
    queue->closePopup(shown); // ignored
    run(0.5f);
    EXPECT_EQ(entriesOf(log, "shown"),
        (Log { "load", "viewWillBeAdded", "viewWasAdded", "viewWillAppear", "viewDidAppear",
            "viewWillDisappear", "viewDidDisappear", "unload", "deleted" }));
    EXPECT_EQ(allClosed, 1);
    EXPECT_TRUE(dispatcher()->isTouchEnabled());

    host->showPopup(popup("a"));
    host->showPopup(popup("b"));
    run(0.1f);
    host->closeAllPopups();
    EXPECT_EQ(queue->getPopupCount(), 0u);
    EXPECT_EQ(entriesOf(log, "a").back(), "deleted");
    EXPECT_EQ(entriesOf(log, "b").back(), "deleted");
    run(0.5f);
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    EXPECT_EQ(allClosed, 2);
}

} // namespace
