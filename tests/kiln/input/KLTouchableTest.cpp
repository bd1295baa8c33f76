// Touchable nodes: a subclass that claims touches swallows them and holds them
// exclusively; one that does not claim never sees the rest of a touch.
#include "InputTestSupport.h"

#include "kiln/2d/KLTouchable.h"
#include "kiln/2d/KLTouchableAllAtOnce.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventListenerTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiln;
using kiln::test::InputFixture;
using kiln::test::TouchSequence;

// Claims every touch and logs each handler call.
class Claimer : public KLTouchable {
public:
    static Claimer* create(std::vector<std::string>* log)
    {
        auto* node = new Claimer(log);
        node->autorelease();
        return node;
    }
    bool onTouchBegan(Touch*, Event*) override
    {
        _log->push_back("claimer began");
        return true;
    }
    void onTouchMoved(Touch*, Event*) override { _log->push_back("claimer moved"); }
    void onTouchEnded(Touch*, Event*) override { _log->push_back("claimer ended"); }
    void onTouchCancelled(Touch*, Event* e) override
    {
        _log->push_back(e ? "claimer cancelled" : "claimer cancelled null");
    }

private:
    explicit Claimer(std::vector<std::string>* log)
        : _log(log)
    {
    }
    std::vector<std::string>* _log;
};

// Keeps the default began handler (no claim) but would log the others.
class Bystander : public KLTouchable {
public:
    static Bystander* create(std::vector<std::string>* log)
    {
        auto* node = new Bystander(log);
        node->autorelease();
        return node;
    }
    void onTouchMoved(Touch*, Event*) override { _log->push_back("bystander moved"); }
    void onTouchEnded(Touch*, Event*) override { _log->push_back("bystander ended"); }

private:
    explicit Bystander(std::vector<std::string>* log)
        : _log(log)
    {
    }
    std::vector<std::string>* _log;
};

class MultiTouch : public KLTouchableAllAtOnce {
public:
    static MultiTouch* create()
    {
        auto* node = new MultiTouch();
        node->autorelease();
        return node;
    }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override { began += touches.size(); }
    size_t began = 0;
};

using KLTouchableTest = InputFixture;

TEST_F(KLTouchableTest, ClaimingNodeSwallowsAndHoldsTheTouchExclusively)
{
    std::vector<std::string> log;
    // Served before the node: claims too, and loses its touch to the exclusive claim.
    auto* early = EventListenerTouchOneByOne::create();
    early->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("early began");
        return true;
    };
    early->onTouchCancelled
        = [&](Touch*, Event* e) { log.push_back(e ? "early cancelled" : "early cancelled null"); };
    dispatcher()->addEventListenerWithFixedPriority(early, -1);
    // Served after the node: never sees the swallowed touch.
    auto* late = EventListenerTouchOneByOne::create();
    late->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("late began");
        return true;
    };
    dispatcher()->addEventListenerWithFixedPriority(late, 1);

    Claimer* node = Claimer::create(&log);
    scene()->addChild(node);

    TouchSequence first(1);
    first.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    EXPECT_EQ(log, (std::vector<std::string> { "early began", "claimer began", "early cancelled null" }));
    EXPECT_EQ(dispatcher()->getExclusiveTouchListener(), node->getTouchListener());

    log.clear();
    TouchSequence second(1, 1);
    second.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    first.dispatch(dispatcher(), EventTouch::EventCode::MOVED);
    first.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(log, (std::vector<std::string> { "claimer moved", "claimer ended" }));
    EXPECT_EQ(dispatcher()->getExclusiveTouchListener(), nullptr);
}

TEST_F(KLTouchableTest, NodeThatDoesNotClaimNeverSeesMovesOrEnds)
{
    std::vector<std::string> log;
    scene()->addChild(Bystander::create(&log));
    TouchSequence touch(1);
    touch.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    touch.dispatch(dispatcher(), EventTouch::EventCode::MOVED);
    touch.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_TRUE(log.empty());
}

TEST_F(KLTouchableTest, RegisteringTwiceKeepsOneListenerAndUnregisteringIsIdempotent)
{
    std::vector<std::string> log;
    Claimer* node = Claimer::create(&log);
    scene()->addChild(node);
    EventListenerTouchOneByOne* listener = node->getTouchListener();
    node->registerTouchListener();
    EXPECT_EQ(node->getTouchListener(), listener);
    EXPECT_EQ(dispatcher()->getListeners(EventListenerTouchOneByOne::LISTENER_ID)->size(), 1u);

    node->unregisterTouchListener();
    node->unregisterTouchListener();
    EXPECT_EQ(node->getTouchListener(), nullptr);
    TouchSequence touch(1);
    touch.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    EXPECT_TRUE(log.empty());

    node->registerTouchListener();
    touch.dispatch(dispatcher(), EventTouch::EventCode::CANCELLED);
    TouchSequence again(1, 3);
    again.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    again.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(log, (std::vector<std::string> { "claimer began", "claimer ended" }));
}

TEST_F(KLTouchableTest, AllAtOnceNodeReceivesEveryTouch)
{
    MultiTouch* node = MultiTouch::create();
    scene()->addChild(node);
    TouchSequence touches(3);
    touches.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    EXPECT_EQ(node->began, 3u);
    EXPECT_EQ(node->getTouchListener()->getClaimedTouches().size(), 3u);
    touches.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_TRUE(node->getTouchListener()->getClaimedTouches().empty());
}

TEST_F(KLTouchableTest, PlainNodesComeFromCreate)
{
    KLTouchable* one = KLTouchable::create();
    KLTouchableAllAtOnce* all = KLTouchableAllAtOnce::create();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(one->getReferenceCount(), 1u); // owned by the autorelease pool only
    EXPECT_EQ(all->getReferenceCount(), 1u);
    scene()->addChild(one);
    scene()->addChild(all);
    one->registerTouchListener();
    all->registerTouchListener();
    EXPECT_NE(one->getTouchListener(), nullptr);
    EXPECT_NE(all->getTouchListener(), nullptr);
}

} // namespace
