// The event dispatcher: serving order, changes made during a dispatch, touch
// claiming, swallowing, the touch lock and the exclusive listener.
#include "InputTestSupport.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventMouse.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiln;
using kiln::test::InputFixture;
using kiln::test::TouchSequence;

using EventDispatcherTest = InputFixture;

EventListenerKeyboard* keyListener(std::vector<std::string>& log, const std::string& name)
{
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&log, name](EventKeyboard::KeyCode, Event*) { log.push_back(name); };
    return listener;
}

void pressKey(EventDispatcher* dispatcher)
{
    EventKeyboard event(EventKeyboard::KeyCode::KEY_A, true);
    dispatcher->dispatchEvent(&event);
}

TEST_F(EventDispatcherTest, NegativeFixedThenSceneGraphThenPositiveFixed)
{
    std::vector<std::string> log;
    Node* node = Node::create();
    scene()->addChild(node);
    dispatcher()->addEventListenerWithFixedPriority(keyListener(log, "+3"), 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener(log, "node"), node);
    dispatcher()->addEventListenerWithFixedPriority(keyListener(log, "-5"), -5);
    dispatcher()->addEventListenerWithFixedPriority(keyListener(log, "zero"), 0); // reserved: refused
    pressKey(dispatcher());
    EXPECT_EQ(log, (std::vector<std::string> { "-5", "node", "+3" }));
}

TEST_F(EventDispatcherTest, NodeDrawnLastIsServedFirst)
{
    // a(z 0) holds c(z -1); b(z 1) holds d(global z 5). Drawing order: c, a, b, then d on top.
    std::vector<std::string> log;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    scene()->addChild(b, 1);
    scene()->addChild(a, 0);
    a->addChild(c, -1);
    b->addChild(d, 0);
    d->setGlobalZOrder(5);
    for (auto [node, name] : { std::pair { a, "a" }, { b, "b" }, { c, "c" }, { d, "d" } })
        dispatcher()->addEventListenerWithSceneGraphPriority(keyListener(log, name), node);
    pressKey(dispatcher());
    EXPECT_EQ(log, (std::vector<std::string> { "d", "b", "a", "c" }));

    // Later in traversal at equal global z wins; a z change re-sorts once.
    log.clear();
    const uint64_t walks = dispatcher()->getSceneGraphWalkCount();
    pressKey(dispatcher());
    EXPECT_EQ(dispatcher()->getSceneGraphWalkCount(), walks) << "no change, no walk";
    a->setLocalZOrder(2);
    pressKey(dispatcher());
    EXPECT_EQ(dispatcher()->getSceneGraphWalkCount(), walks + 1);
    EXPECT_EQ(log, (std::vector<std::string> { "d", "b", "a", "c", "d", "a", "c", "b" }));
}

TEST_F(EventDispatcherTest, ListenerOfANodeNotRunningStaysPausedUntilItEnters)
{
    std::vector<std::string> log;
    Node* outside = Node::create();
    outside->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(keyListener(log, "outside"), outside);
    pressKey(dispatcher());
    EXPECT_TRUE(log.empty());
    scene()->addChild(outside);
    pressKey(dispatcher());
    EXPECT_EQ(log, std::vector<std::string> { "outside" });
    outside->removeFromParent();
    outside->release(); // its listeners go with it
    pressKey(dispatcher());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventDispatcherTest, ChangesDuringADispatchApplyFromTheNextEvent)
{
    std::vector<std::string> log;
    EventListenerKeyboard* late = keyListener(log, "late");
    EventListenerKeyboard* victim = keyListener(log, "victim");
    auto* first = EventListenerKeyboard::create();
    first->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) {
        log.push_back("first");
        dispatcher()->addEventListenerWithFixedPriority(late, 2);
        dispatcher()->removeEventListener(victim);
        // A nested dispatch of another id does not flush the queues.
        dispatcher()->dispatchCustomEvent("nested");
    };
    dispatcher()->addEventListenerWithFixedPriority(first, 1);
    dispatcher()->addEventListenerWithFixedPriority(victim, 3);
    pressKey(dispatcher());
    EXPECT_EQ(log, std::vector<std::string> { "first" });

    // The first listener now adds a second copy of `late`, which the dispatcher refuses.
    log.clear();
    pressKey(dispatcher());
    EXPECT_EQ(log, (std::vector<std::string> { "first", "late" }));
    EXPECT_EQ(victim->isRegistered(), false);
}

TEST_F(EventDispatcherTest, StoppedEventEndsTheWalk)
{
    std::vector<std::string> log;
    auto* stopper = EventListenerCustom::create("go", [&](EventCustom* e) {
        log.push_back("stopper");
        e->stopPropagation();
    });
    dispatcher()->addEventListenerWithFixedPriority(stopper, -1);
    dispatcher()->addCustomEventListener("go", [&](EventCustom*) { log.push_back("later"); });
    dispatcher()->dispatchCustomEvent("go");
    EXPECT_EQ(log, std::vector<std::string> { "stopper" });
}

TEST_F(EventDispatcherTest, RemoveAllKeepsTheInternalCustomIds)
{
    int internal = 0;
    int other = 0;
    dispatcher()->addCustomEventListener("event_come_to_background", [&](EventCustom*) { ++internal; });
    dispatcher()->addCustomEventListener("event_renderer_recreated", [&](EventCustom*) { ++internal; });
    dispatcher()->addCustomEventListener("mine", [&](EventCustom*) { ++other; });
    dispatcher()->removeAllEventListeners();
    dispatcher()->dispatchCustomEvent("event_come_to_background");
    dispatcher()->dispatchCustomEvent("event_renderer_recreated");
    dispatcher()->dispatchCustomEvent("mine");
    EXPECT_EQ(internal, 2);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(dispatcher()->hasEventListener("mine"));
    dispatcher()->removeCustomEventListeners("event_come_to_background");
    dispatcher()->removeCustomEventListeners("event_renderer_recreated");
}

TEST_F(EventDispatcherTest, DisabledDispatcherDeliversNothing)
{
    int calls = 0;
    dispatcher()->addCustomEventListener("x", [&](EventCustom*) { ++calls; });
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchCustomEvent("x");
    dispatcher()->setEnabled(true);
    dispatcher()->dispatchCustomEvent("x");
    EXPECT_EQ(calls, 1);
}

TEST_F(EventDispatcherTest, MouseEventsReachOnlyNodesTheScenesCamerasDraw)
{
    std::vector<std::string> log;
    Node* drawn = Node::create();
    Node* hidden = Node::create();
    hidden->setCameraMask(2); // no camera of the scene has this bit
    scene()->addChild(drawn);
    scene()->addChild(hidden);
    for (auto [node, name] : { std::pair { drawn, "drawn" }, { hidden, "hidden" } }) {
        auto* listener = EventListenerMouse::create();
        listener->onMouseDown = [&log, name = std::string(name)](EventMouse*) { log.push_back(name); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
    dispatcher()->dispatchEvent(&event);
    EXPECT_EQ(log, std::vector<std::string> { "drawn" });
}

// --- touches --------------------------------------------------------------------

struct TouchLog {
    std::vector<std::string> entries;
    void add(const std::string& who, const std::string& what, Touch* touch, Event* event)
    {
        entries.push_back(
            who + " " + what + " " + std::to_string(touch ? touch->getID() : -1) + (event ? "" : " null"));
    }
};

EventListenerTouchOneByOne* oneByOne(TouchLog& log, const std::string& who, bool claim, bool swallow = false)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [&log, who, claim](Touch* t, Event* e) {
        log.add(who, "began", t, e);
        return claim;
    };
    listener->onTouchMoved = [&log, who](Touch* t, Event* e) { log.add(who, "moved", t, e); };
    listener->onTouchEnded = [&log, who](Touch* t, Event* e) { log.add(who, "ended", t, e); };
    listener->onTouchCancelled = [&log, who](Touch* t, Event* e) { log.add(who, "cancelled", t, e); };
    return listener;
}

TEST_F(EventDispatcherTest, SwallowedTouchIsMissingFromTheAllAtOnceList)
{
    TouchLog log;
    Node* top = Node::create();
    scene()->addChild(top, 1);
    auto* swallower = EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    swallower->onTouchBegan = [](Touch* t, Event*) { return t->getID() == 0; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallower, top);

    std::vector<std::vector<int>> seen;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        std::vector<int> ids;
        for (Touch* t : touches)
            ids.push_back(t->getID());
        seen.push_back(ids);
    };
    dispatcher()->addEventListenerWithFixedPriority(all, 1);

    TouchSequence touches(3);
    touches.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::vector<int> { 1, 2 }));
    EXPECT_EQ(all->getClaimedTouches().size(), 2u);
    touches.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_TRUE(all->getClaimedTouches().empty());
    EXPECT_TRUE(swallower->getClaimedTouches().empty());
}

TEST_F(EventDispatcherTest, TouchLockDropsNewTouchesButLetsClaimedOnesFinish)
{
    TouchLog log;
    dispatcher()->addEventListenerWithFixedPriority(oneByOne(log, "L", true), 1);
    TouchSequence first(1);
    first.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);

    dispatcher()->disableTouches();
    dispatcher()->disableTouches();
    TouchSequence second(1, 5);
    second.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    first.dispatch(dispatcher(), EventTouch::EventCode::MOVED);
    dispatcher()->enableTouches();
    EXPECT_FALSE(dispatcher()->isTouchEnabled()) << "two disables need two enables";
    first.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    dispatcher()->enableTouches();
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    dispatcher()->enableTouches(); // unpaired: ignored, so the next disable still locks
    dispatcher()->disableTouches();
    EXPECT_FALSE(dispatcher()->isTouchEnabled());
    dispatcher()->enableTouches();

    EXPECT_EQ(log.entries, (std::vector<std::string> { "L began 0", "L ended 0" }));
}

TEST_F(EventDispatcherTest, ExclusiveClaimCancelsOthersAndBlocksNewTouches)
{
    TouchLog log;
    auto* other = oneByOne(log, "other", true);
    dispatcher()->addEventListenerWithFixedPriority(other, 2);
    auto* exclusive = oneByOne(log, "excl", true);
    exclusive->setExclusiveTouch(true);
    dispatcher()->addEventListenerWithFixedPriority(exclusive, 1);
    std::vector<size_t> allCancelled;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesCancelled = [&](const std::vector<Touch*>& t, Event* e) {
        allCancelled.push_back(t.size());
        EXPECT_EQ(e, nullptr);
    };
    dispatcher()->addEventListenerWithFixedPriority(all, 3);

    TouchSequence first(1);
    first.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    EXPECT_EQ(dispatcher()->getExclusiveTouchListener(), exclusive);
    EXPECT_EQ(log.entries,
        (std::vector<std::string> { "excl began 0", "other began 0", "other cancelled 0 null" }));
    EXPECT_FALSE(allCancelled.empty());

    log.entries.clear();
    TouchSequence second(1, 7);
    second.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    EXPECT_TRUE(log.entries.empty()) << "new touches reach nobody while the exclusive touch is held";

    first.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(dispatcher()->getExclusiveTouchListener(), nullptr);
    EXPECT_EQ(log.entries, std::vector<std::string> { "excl ended 0" });
}

TEST_F(EventDispatcherTest, RemovingTheExclusiveListenerCancelsItsTouches)
{
    TouchLog log;
    auto* exclusive = oneByOne(log, "excl", true);
    exclusive->setExclusiveTouch(true);
    dispatcher()->addEventListenerWithFixedPriority(exclusive, 1);
    TouchSequence touch(1);
    touch.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    ASSERT_EQ(dispatcher()->getExclusiveTouchListener(), exclusive);
    dispatcher()->removeEventListener(exclusive);
    EXPECT_EQ(dispatcher()->getExclusiveTouchListener(), nullptr);
    EXPECT_EQ(log.entries, (std::vector<std::string> { "excl began 0", "excl cancelled 0 null" }));
    touch.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
}

} // namespace
