// Tweens, callback-driven actions, subtree (recursive) actions and the extra instant,
// shake and custom-curve actions.
#include "ActionProbe.h"

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/ActionTween.h"
#include "kiln/2d/ExtensionActions.h"
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace kiln {
namespace {

using namespace kiln::extension;
using test::IntervalProbe;

class ExtensionActionTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        root = Node::create();
        root->retain();
        root->onEnter();
    }
    void TearDown() override
    {
        root->onExit();
        root->release();
        test::EngineTest::TearDown();
    }
    void frame(float dt) { Director::getInstance()->getActionManager()->update(dt); }
    Node* child(Node* parent, const std::string& name)
    {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    }

    Node* root = nullptr;
};

class TweenReceiver : public Node, public ActionTweenDelegate {
public:
    static TweenReceiver* create()
    {
        auto* node = new TweenReceiver();
        node->init();
        node->autorelease();
        return node;
    }
    void updateTweenAction(float value, const std::string& key) override
    {
        values.push_back(value);
        keys.push_back(key);
    }
    std::vector<float> values;
    std::vector<std::string> keys;
};

TEST_F(ExtensionActionTest, TweenReachesBothEnds)
{
    TweenReceiver* receiver = TweenReceiver::create();
    root->addChild(receiver);
    ActionTween* tween = ActionTween::create(1.0f, "zoom", 0.0f, 100.0f);
    receiver->runAction(tween);
    frame(0.0f);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(receiver->values, (std::vector<float> { 0.0f, 50.0f, 100.0f }));
    EXPECT_EQ(receiver->keys.back(), "zoom");

    ActionTween* back = tween->reverse();
    back->startWithTarget(receiver);
    back->update(0.0f);
    EXPECT_EQ(receiver->values.back(), 100.0f);

    // A node that takes no tweens is left alone.
    Node* plain = child(root, "plain");
    plain->runAction(ActionTween::create(1.0f, "zoom", 0.0f, 1.0f));
    frame(0.0f);
    frame(1.0f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(ExtensionActionTest, CallbackDrivenActions)
{
    std::vector<float> updates;
    int stops = 0;
    root->runAction(CVCustomAction::create(
        1.0f, [&](float t) { updates.push_back(t); }, [&] { ++stops; }));
    frame(0.0f);
    frame(0.5f);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(updates, (std::vector<float> { 0.0f, 0.5f, 1.0f }));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(CVCustomAction::create(1.0f, nullptr, nullptr)->clone(), nullptr);

    // Wrapped, it is stopped at its end and again with its wrapper: still one call.
    stops = 0;
    root->runAction(Repeat::create(CVCustomAction::create(1.0f, nullptr, [&] { ++stops; }), 1));
    frame(0.0f);
    frame(1.0f);
    EXPECT_EQ(stops, 1);

    float value = 0.0f;
    root->runAction(KLInterpolatorCallbackAction::create([&](float v) { value = v; }, 10.0f, 20.0f, 2.0f));
    frame(0.0f);
    EXPECT_EQ(value, 10.0f);
    frame(1.0f);
    EXPECT_EQ(value, 15.0f);

    int calls = 0;
    root->runAction(Sequence::create(KLCallFunctionCallback::create([&] { ++calls; }), nullptr)->clone());
    frame(0.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ExtensionActionTest, RecursiveActionsCoverTheSubtree)
{
    Node* first = child(root, "first");
    Node* second = child(root, "second");
    root->setOpacity(255);
    first->setOpacity(255);
    second->setOpacity(255);

    bool called = false;
    root->runAction(Sequence::create(KLRecursiveFiniteTimeAction::create(FadeTo::create(1.0f, 0), false),
        CallFunc::create([&] { called = true; }), nullptr));
    // The recursive action made three copies: the node itself, then its children from
    // the last to the first.
    frame(0.0f);
    EXPECT_EQ(root->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
    frame(0.5f);
    EXPECT_FALSE(called);
    EXPECT_EQ(first->getOpacity(), 127);
    frame(0.5f);
    EXPECT_TRUE(called);
    EXPECT_EQ(root->getOpacity(), 0);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_EQ(second->getOpacity(), 0);

    auto* recursive = KLRecursiveAction::create(FadeIn::create(1.0f), false);
    recursive->startWithTarget(root);
    ASSERT_EQ(recursive->getClones().size(), 3u);
    EXPECT_EQ(recursive->getClones().at(0)->getOriginalTarget(), root);
    EXPECT_EQ(recursive->getClones().at(1)->getOriginalTarget(), second);
    EXPECT_EQ(recursive->getClones().at(2)->getOriginalTarget(), first);
    EXPECT_TRUE(recursive->isDone());
    EXPECT_EQ(recursive->clone()->getInnerAction(), recursive->getInnerAction());
    recursive->stopClones();
    root->stopAllActions();
    first->stopAllActions();
    second->stopAllActions();

    // Only visible nodes: the hidden one gets a copy that is not run; its child still runs.
    Node* grandchild = child(first, "grandchild");
    first->setVisible(false);
    auto* visibleOnly = KLRecursiveFiniteTimeAction::create(FadeTo::create(1.0f, 10), true);
    visibleOnly->startWithTarget(root);
    EXPECT_EQ(visibleOnly->getClones().size(), 4u);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(visibleOnly->getDuration(), 1.0f);

    EXPECT_EQ(KLRecursiveAction::create(nullptr, false), nullptr);
    EXPECT_EQ(KLRecursiveFiniteTimeAction::create(nullptr, true), nullptr);
}

TEST_F(ExtensionActionTest, ShakeStaysWithinItsGrowingStrength)
{
    std::srand(7);
    root->setPosition(100.0f, 50.0f);
    for (int run = 0; run < 20; ++run) {
        KLShake* shake = KLShake::create(1.0f, 10.0f);
        shake->startWithTarget(root);
        shake->update(0.5f);
        EXPECT_LE(std::fabs(root->getPositionX() - 100.0f), 5.0f);
        EXPECT_LE(std::fabs(root->getPositionY() - 50.0f), 5.0f);
        shake->update(1.0f);
        EXPECT_LE(std::fabs(root->getPositionX() - 100.0f), 10.0f);
        EXPECT_LE(std::fabs(root->getPositionY() - 50.0f), 10.0f);
        shake->stop();
        EXPECT_NEAR(root->getPositionX(), 100.0f, 1e-4);
        EXPECT_NEAR(root->getPositionY(), 50.0f, 1e-4);
    }
    KLShake* flat = KLShake::create(1.0f, 0.0f, 4.0f)->clone();
    flat->startWithTarget(root);
    flat->update(1.0f);
    EXPECT_EQ(root->getPositionX(), 100.0f);
}

TEST_F(ExtensionActionTest, CustomEaseFollowsItsSegments)
{
    auto* inner = IntervalProbe::create(1.0f);
    auto* ease = KLActionCustomEase::create(
        inner, std::vector<KLActionCustomEase::Segment> { { 0.0f, 1.0f, 1.0f } });
    ease->update(0.5f);
    EXPECT_NEAR(inner->progress.back(), 0.75f, 1e-6);
    EXPECT_EQ(ease->clone(), nullptr);
    EXPECT_EQ(ease->reverse(), nullptr);
    KLActionCustomEase* reversed = ease->reverseWithSameCurve();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getCurve().size(), 1u);
    EXPECT_NE(reversed->getInnerAction(), inner);

    // A flat list of values, three per segment; each segment takes an equal share of time.
    auto* shaped = IntervalProbe::create(1.0f);
    auto* appear = KLActionCustomEase::create(shaped,
        std::vector<float> { 0, 0.496f, 0.756f, 0.756f, 1.016f, 1.04f, 1.04f, 1.064f, 1.004f, 1.004f, 0.944f,
            0.992f, 0.992f, 1.04f, 1.0f });
    ASSERT_EQ(appear->getCurve().size(), 5u);
    for (auto [t, expected] : std::vector<std::pair<float, float>> {
             { 0.0f, 0.0f }, { 0.2f, 0.756f }, { 0.1f, 0.437f }, { 0.99f, 1.00378f }, { 1.0f, 1.0f } }) {
        appear->update(t);
        EXPECT_NEAR(shaped->progress.back(), expected, 1e-5) << t;
    }
    // An enclosing ease that overshoots stays on the last segment instead of reading past it.
    appear->update(1.1f);
    EXPECT_TRUE(std::isfinite(shaped->progress.back()));
    appear->update(-0.1f);
    EXPECT_TRUE(std::isfinite(shaped->progress.back()));

    auto* linear = IntervalProbe::create(1.0f);
    KLActionCustomEase::create(linear, std::vector<float> {})->update(0.3f);
    EXPECT_EQ(linear->progress.back(), 0.3f);
    EXPECT_EQ(KLActionCustomEase::create(nullptr, std::vector<float> { 0, 1, 1 }), nullptr);
}

TEST_F(ExtensionActionTest, InstantOpacityAndScale)
{
    root->runAction(KLFadeToInstant::create(200));
    frame(0.0f);
    EXPECT_EQ(root->getOpacity(), 200);
    root->runAction(KLFadeToInstant::create(200)->reverse());
    frame(0.0f);
    EXPECT_EQ(root->getOpacity(), 55);

    root->runAction(KLScaleToInstant::create(2.0f, 4.0f)->reverse()->clone());
    frame(0.0f);
    EXPECT_FLOAT_EQ(root->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.25f);
}

} // namespace
} // namespace kiln
