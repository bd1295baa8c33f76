// Sequences, spawns, repeats and the instant actions, driven frame by frame.
#include "ActionProbe.h"

#include "RunningNodeTest.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using test::InstantProbe;
using test::IntervalProbe;

class CompositeActionTest : public test::RunningNodeTest { };

TEST_F(CompositeActionTest, SequenceOfInstantsRunsInOneFrame)
{
    std::vector<std::string> calls;
    node->runAction(Sequence::create(CallFunc::create([&] { calls.push_back("a"); }),
        CallFunc::create([&] { calls.push_back("b"); }), NULL));
    frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string> { "a", "b" }));
    frame(1.0f / 60);
    frame(1.0f / 60);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionTest, SequenceSkipsAZeroLengthFirstActionAfterRunningItOnce)
{
    InstantProbe* first = InstantProbe::create();
    IntervalProbe* second = IntervalProbe::create(1.0f);
    node->runAction(Sequence::createWithTwoActions(first, second));
    frame(0.0f);
    EXPECT_EQ(first->progress, std::vector<float> { 1.0f });
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->starts, 1);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(second->progress, (std::vector<float> { 0.0f, 0.5f, 1.0f }));
    EXPECT_EQ(second->stops, 1);
    EXPECT_EQ(first->progress.size(), 1u);

    // A sequence of moves played backwards.
    node->setPosition(0.0f, 0.0f);
    Sequence* path
        = Sequence::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), MoveBy::create(1.0f, Vec2(0.0f, 5.0f)));
    path->startWithTarget(node);
    path->update(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
    path->update(1.0f);
    Sequence* back = path->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10.0f, 0.0f));
    back->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f));
}

TEST_F(CompositeActionTest, ListAndVectorForms)
{
    IntervalProbe* only = IntervalProbe::create(2.0f);
    Sequence* single = Sequence::create(only, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getAction(0), only);
    EXPECT_NE(dynamic_cast<ExtraAction*>(single->getAction(1)), nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2.0f);

    Vector<FiniteTimeAction*> list { IntervalProbe::create(1.0f), IntervalProbe::create(2.0f),
        IntervalProbe::create(3.0f) };
    Sequence* folded = Sequence::create(list);
    ASSERT_NE(folded, nullptr);
    EXPECT_FLOAT_EQ(folded->getDuration(), 6.0f);
    EXPECT_EQ(folded->getAction(1), list.at(2));
    EXPECT_NE(dynamic_cast<Sequence*>(folded->getAction(0)), nullptr);
    EXPECT_FLOAT_EQ(Spawn::create(list)->getDuration(), 3.0f);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Spawn::create(Vector<FiniteTimeAction*>()), nullptr);
    // The list ends at its first null.
    EXPECT_FLOAT_EQ(
        Sequence::create(IntervalProbe::create(1.0f), nullptr, IntervalProbe::create(5.0f))->getDuration(),
        1.0f);
}

TEST_F(CompositeActionTest, SpawnLastsAsLongAsItsLongestAction)
{
    node->setPosition(0.0f, 0.0f);
    node->setOpacity(255);
    Spawn* spawn = Spawn::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)), FadeTo::create(3.0f, 0), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    node->runAction(spawn);
    frame(0.0f);
    frame(1.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getOpacity(), 127);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frame(1.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionTest, RepeatCompletesEveryRunOnAFinalStep)
{
    IntervalProbe* inner = IntervalProbe::create(1.0f);
    Repeat* repeat = Repeat::create(inner, 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.0f);
    repeat->startWithTarget(node);
    repeat->update(1.0f);
    EXPECT_EQ(inner->progress, (std::vector<float> { 1.0f, 1.0f, 1.0f }));
    EXPECT_TRUE(repeat->isDone());

    // Stepped in frames: each run is restarted and sees its own progress.
    IntervalProbe* stepped = IntervalProbe::create(1.0f);
    node->runAction(Repeat::create(stepped, 2));
    frame(0.0f);
    frame(0.5f);
    frame(1.0f);
    frame(0.5f);
    EXPECT_EQ(stepped->progress, (std::vector<float> { 0.0f, 0.5f, 1.0f, 0.5f, 1.0f }));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // An instant inner action only ever sees 1.
    InstantProbe* instant = InstantProbe::create();
    node->runAction(Repeat::create(instant, 4));
    frame(0.0f);
    frame(0.1f);
    EXPECT_EQ(instant->progress, (std::vector<float> { 1.0f, 1.0f, 1.0f, 1.0f }));
}

TEST_F(CompositeActionTest, RepeatForeverCarriesTheOvershoot)
{
    IntervalProbe* inner = IntervalProbe::create(1.0f);
    RepeatForever* forever = RepeatForever::create(inner);
    node->runAction(forever);
    frame(0.0f);
    frame(0.75f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(inner->progress.back(), 0.25f);
    EXPECT_EQ(inner->starts, 2);
    frame(2.5f);
    // 0.25 + 2.5 overshoots a whole cycle and more: what remains is 0.75.
    EXPECT_FLOAT_EQ(inner->progress.back(), 0.75f);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(dynamic_cast<RepeatForever*>(forever->clone()), nullptr);
}

class Receiver : public Ref {
public:
    void ping() { ++pings; }
    void pingNode(Node* node) { lastNode = node; }
    int pings = 0;
    Node* lastNode = nullptr;
};

TEST_F(CompositeActionTest, InstantActions)
{
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(7.0f, 8.0f)), nullptr));
    frame(0.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7.0f, 8.0f));
    node->runAction(ToggleVisibility::create());
    frame(0.0f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);

    // Neither function nor member function: nothing happens.
    CallFunc* empty = CallFunc::create(nullptr);
    empty->startWithTarget(node);
    empty->step(0.0f);

    auto* receiver = new Receiver();
    CallFunc* member = CallFunc::create(receiver, static_cast<SEL_CallFunc>(&Receiver::ping));
    EXPECT_EQ(receiver->getReferenceCount(), 2);
    CallFunc* copy = member->clone();
    node->runAction(member);
    node->runAction(copy);
    CallFuncN* withNode = CallFuncN::create(receiver, static_cast<SEL_CallFuncN>(&Receiver::pingNode));
    node->runAction(withNode->clone());
    frame(0.0f);
    EXPECT_EQ(receiver->pings, 2);
    EXPECT_EQ(receiver->lastNode, node);

    Node* seen = nullptr;
    node->runAction(CallFuncN::create([&](Node* n) { seen = n; })->clone());
    frame(0.0f);
    EXPECT_EQ(seen, node);
    drainPool();
    EXPECT_EQ(receiver->getReferenceCount(), 1);
    receiver->release();
}

TEST_F(CompositeActionTest, NullActionsAreRefused)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(IntervalProbe::create(1.0f), nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, IntervalProbe::create(1.0f)), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Sequence::initWithTwoActions error: action is nullptr!!"), std::string::npos);
    EXPECT_NE(out.find("Spawn::initWithTwoActions error: action is nullptr!"), std::string::npos);
    EXPECT_NE(out.find("RepeatForever::initWithAction error:action is nullptr!"), std::string::npos);

    // A sequence holding an action without a reverse has no reverse either.
    EXPECT_EQ(
        Sequence::create(MoveTo::create(1.0f, Vec2()), DelayTime::create(1.0f), nullptr)->reverse(), nullptr);

    testing::internal::CaptureStdout();
    Sequence::create(DelayTime::create(1.0f), nullptr)->startWithTarget(nullptr);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Sequence::startWithTarget error: target is nullptr!"),
        std::string::npos);
}

} // namespace
} // namespace kiln
