// Layout timelines: sequences played as engine actions, base values, chaining, the
// callback and sound channels and the easing types, stepped frame by frame.

#include "KlbTestSupport.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManagerDelegate.h"
#include "kiln/editor-support/kilnbuilder/KLBSoundEffect.h"

#include <cmath>
#include <functional>

namespace kiln::kilnbuilder::test {
namespace {

// Resolves timeline callbacks to recorders that note the time and the node they ran on.
class TimelineOwner : public Ref, public KLBSelectorResolver {
public:
    SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref*, const char*) override { return nullptr; }
    SEL_ControlHandler onResolveKLBKLControlSelector(Ref*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveKLBKLCallFuncSelector(Ref*, const char* name) override
    {
        std::string text = name;
        if (text == "unknown") {
            return nullptr;
        }
        return
            [this, text](Node* node) { calls.push_back(text + "@" + std::to_string(*clock) + nameOf(node)); };
    }
    std::vector<std::string> calls;
    const float* clock = nullptr;
};

// A root that resolves its own callbacks (target type 1).
class ResolvingRoot : public Node, public KLBSelectorResolver {
public:
    static ResolvingRoot* create()
    {
        auto* node = new ResolvingRoot();
        node->autorelease();
        return node;
    }
    SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref*, const char*) override { return nullptr; }
    SEL_ControlHandler onResolveKLBKLControlSelector(Ref*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveKLBKLCallFuncSelector(Ref*, const char* name) override
    {
        std::string text = name;
        return [text](Node*) { events().push_back("root " + text); };
    }
};

class ResolvingRootLoader : public NodeLoader {
public:
    static ResolvingRootLoader* loader()
    {
        auto* l = new ResolvingRootLoader();
        l->autorelease();
        return l;
    }

protected:
    Node* createNode(Node*, KLBReader*) override { return ResolvingRoot::create(); }
};

class RecordingDelegate : public KLBAnimationManagerDelegate {
public:
    void completedAnimationSequenceNamed(const char* name) override
    {
        KLBSequence* running = manager->getRunningSequence();
        completed.push_back(std::string(name) + " then " + (running ? running->getName() : "none"));
    }
    KLBAnimationManager* manager = nullptr;
    std::vector<std::string> completed;
};

class KlbTimeline : public KlbTest {
protected:
    void SetUp() override
    {
        KlbTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({ KLBI_FIXTURE_DIR, dir.path().string() });
        KLBSoundEffect::setPlayer([this](const std::string& file, float pitch, float pan, float gain) {
            sounds.push_back(file + " " + std::to_string(pitch) + " " + std::to_string(pan) + " "
                + std::to_string(gain) + "@" + std::to_string(clock));
        });
    }
    void TearDown() override
    {
        KLBSoundEffect::setPlayer(nullptr);
        for (Node* root : roots) {
            root->onExit();
            root->release();
        }
        KlbTest::TearDown();
    }

    // Loads a layout and puts it on stage so that its actions run.
    Node* load(const char* name, Ref* owner = nullptr)
    {
        auto* reader = new KLBReader(library);
        reader->autorelease();
        Node* root = reader->readNodeGraphFromFile(name, owner, Size(400, 300));
        if (root != nullptr) {
            root->retain();
            root->onEnter();
            roots.push_back(root);
        }
        return root;
    }
    static KLBAnimationManager* managerOf(Node* root)
    {
        return dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    }
    // One frame of `dt` seconds. Actions started since the last frame begin counting on
    // their first frame, so tests start every run with a frame of 0.
    void frame(float dt)
    {
        clock += dt;
        Director::getInstance()->getActionManager()->update(dt);
    }
    void advance(float seconds, float dt = 0.25f)
    {
        for (float done = 0; done + dt / 2 < seconds; done += dt) {
            frame(dt);
        }
    }

    float clock = 0;
    std::vector<Node*> roots;
    std::vector<std::string> sounds;
};

TEST_F(KlbTimeline, ChainAndBaseValues)
{
    // The mover is placed against the safe area; its timeline positions are not.
    Director::getInstance()->setSafeAreaRect(Rect(44, 0, 300, 300));
    Node* root = load("KLB/Test/Timeline");
    ASSERT_NE(root, nullptr);
    KLBAnimationManager* manager = managerOf(root);
    ASSERT_NE(manager, nullptr);
    Node* mover = root->getChildByTag(2);
    ASSERT_NE(mover, nullptr);

    // Auto-play "A" started at load: its first frame is (0, 0) from the top left of the
    // 200 x 100 parent.
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    EXPECT_EQ(manager->getRunningSequence()->getName(), "A");
    EXPECT_EQ(mover->getPosition(), Vec2(0, 100));
    frame(0);
    advance(0.5f);
    EXPECT_EQ(mover->getPosition(), Vec2(50, 75));
    EXPECT_EQ(mover->getOpacity(), 200);

    // "B" animates only the opacity: the position returns to its base value at once,
    // laid out against the parent (area 0), not the safe area it was loaded against.
    auto* gameAction = Sequence::createWithTwoActions(
        DelayTime::create(0.1f), CallFunc::create([] { events().push_back("game action"); }));
    mover->runAction(gameAction);
    manager->runAnimationsForSequenceNamed("B");
    EXPECT_EQ(mover->getPosition(), Vec2(10, 80));
    EXPECT_EQ(mover->getOpacity(), 255);
    frame(0);
    advance(0.5f);
    EXPECT_EQ(mover->getOpacity(), 155);
    EXPECT_EQ(mover->getPosition(), Vec2(10, 80));
    EXPECT_TRUE(events().empty()) << "running a sequence stops the game's own actions too";

    // Self-chained "Loop": rotates 350 -> 10 the long way round, again and again; the
    // delegate is told after the next pass has started.
    RecordingDelegate delegate;
    delegate.manager = manager;
    manager->setDelegate(&delegate);
    manager->runAnimationsForSequenceNamed("Loop");
    EXPECT_EQ(mover->getOpacity(), 200) << "opacity back to its base value";
    EXPECT_FLOAT_EQ(mover->getRotation(), 350);
    frame(0);
    advance(0.5f);
    EXPECT_FLOAT_EQ(mover->getRotation(), 180);
    advance(0.5f);
    ASSERT_EQ(delegate.completed, std::vector<std::string> { "Loop then Loop" });
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "Loop");
    EXPECT_FLOAT_EQ(mover->getRotation(), 350) << "the next pass starts at its first frame";
    advance(3.0f);
    EXPECT_GE(delegate.completed.size(), 3u);

    // A sequence the file lacks changes nothing.
    testing::internal::CaptureStdout();
    manager->runAnimationsForSequenceNamed("Missing");
    manager->runAnimationsForSequenceIdTweenDuration(42, 0);
    std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("no sequence named Missing"), std::string::npos) << logged;
    EXPECT_NE(logged.find("no sequence with id 42"), std::string::npos) << logged;
    EXPECT_EQ(manager->getRunningSequence()->getName(), "Loop");
    manager->setDelegate(nullptr);
}

TEST_F(KlbTimeline, CallbackAndSoundChannels)
{
    library->registerNodeLoader("KLNode", ResolvingRootLoader::loader());
    auto* owner = new TimelineOwner();
    owner->clock = &clock;
    Node* root = load("KLB/Test/Timeline", owner);
    ASSERT_NE(root, nullptr);
    KLBAnimationManager* manager = managerOf(root);
    frame(0);
    advance(2.0f);
    // Delay 0.5, call, delay 1.5, call; a callback that resolves to nothing adds no call.
    EXPECT_EQ(owner->calls, (std::vector<std::string> { "onHalf@0.500000#1", "onEnd@2.000000#1" }));
    EXPECT_EQ(events(), std::vector<std::string> { "root onRoot" });
    // The stored pitch, pan and gain are not applied.
    EXPECT_EQ(sounds, std::vector<std::string> { "click.ogg 1.000000 0.000000 1.000000@1.000000" });

    // The channel's actions keep the owner alive while they wait: once the reader is
    // gone, they hold the only references.
    manager->runAnimationsForSequenceNamed("A");
    PoolManager::getInstance()->getCurrentPool()->clear();
    owner->release();
    frame(0);
    advance(0.5f);
    EXPECT_EQ(owner->calls.size(), 3u);
    root->stopAllActions();
}

TEST_F(KlbTimeline, PropertyTracksAndEasingTypes)
{
    // One child per easing type (and one unknown type), each scaling 1 -> 2 over 1 s.
    const std::vector<int> types { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99 };
    KlbiDocument doc;
    doc.root = node(1);
    doc.root.properties.push_back(KlbiBuilder::size("contentSize", 100, 100));
    doc.sequences.push_back({ 1, "Ease", 0, -1, {}, {} });
    doc.sequences.push_back({ 1, "Tracks", 1, -1, {}, {} });
    for (size_t i = 0; i < types.size(); ++i) {
        KlbiNode child = node(10 + int(i));
        child.properties.push_back(
            KlbiBuilder::raw(4, "scale", { KlbiField::f(1), KlbiField::f(1), KlbiField::u(0) }));
        double option = types[i] >= 5 && types[i] <= 7 ? 0.3 : 2;
        child.animated.push_back({ 0,
            { { "scale", 4,
                { { 0, types[i], option, { KlbiField::f(1), KlbiField::f(1) } },
                    { 1, 1, 0, { KlbiField::f(2), KlbiField::f(2) } } } } } });
        doc.root.children.push_back(child);
    }
    // Every kind of track on one node, in sequence "Tracks".
    KlbiNode tracks = node(2);
    tracks.properties.push_back(KlbiBuilder::position("position", 0, 0));
    tracks.properties.push_back(KlbiBuilder::raw(12, "opacity", { KlbiField::y(255) }));
    tracks.properties.push_back(KlbiBuilder::check("visible", true));
    auto linear = [](double time, std::vector<KlbiField> value) {
        return KlbiKeyframe { time, 1, 0, value };
    };
    tracks.animated.push_back({ 1,
        { { "opacity", 12, { linear(0, { KlbiField::y(0) }), linear(1, { KlbiField::y(100) }) } },
            { "position", 0,
                { linear(0, { KlbiField::f(0), KlbiField::f(0) }),
                    linear(1, { KlbiField::f(30), KlbiField::f(40) }) } },
            { "rotationX", 5, { linear(0, { KlbiField::f(0) }), linear(1, { KlbiField::f(20) }) } },
            { "rotationY", 5, { linear(0, { KlbiField::f(0) }), linear(1, { KlbiField::f(-20) }) } },
            { "skew", 27,
                { linear(0, { KlbiField::f(0), KlbiField::f(0) }),
                    linear(1, { KlbiField::f(5), KlbiField::f(6) }) } },
            { "color", 13,
                { linear(0, { KlbiField::y(0), KlbiField::y(0), KlbiField::y(0) }),
                    linear(1, { KlbiField::y(10), KlbiField::y(20), KlbiField::y(30) }) } },
            { "visible", 9, { linear(0, { KlbiField::b(false) }), linear(1, { KlbiField::b(true) }) } },
            { "unknownTrack", 5, { linear(0, { KlbiField::f(0) }), linear(1, { KlbiField::f(1) }) } } } });
    doc.root.children.push_back(tracks);
    // A damaged file: a "position" track whose keyframes hold single bytes.
    KlbiNode damaged = node(3);
    damaged.properties.push_back(KlbiBuilder::position("position", 7, 8));
    damaged.animated.push_back(
        { 1, { { "position", 12, { linear(0, { KlbiField::y(1) }), linear(1, { KlbiField::y(2) }) } } } });
    doc.root.children.push_back(damaged);
    writeLayout("Easing.klbi", doc);

    Node* root = load("Easing");
    ASSERT_NE(root, nullptr);
    KLBAnimationManager* manager = managerOf(root);
    testing::internal::CaptureStdout();
    manager->runAnimationsForSequenceNamed("Ease");
    std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("KLBReader: Unknown easing type 99"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Unknown easing type 13"), std::string::npos) << logged;
    frame(0);
    advance(0.25f);

    // Each type wraps the track in the engine's matching ease: compare with that ease run
    // on a probe node. 0 jumps to the end at once; 1 and unknown types run linearly.
    using Wrap = std::function<ActionInterval*(ActionInterval*)>;
    const std::vector<Wrap> wraps { [](ActionInterval*) { return nullptr; },
        [](ActionInterval* a) { return a; }, [](ActionInterval* a) { return EaseIn::create(a, 2); },
        [](ActionInterval* a) { return EaseOut::create(a, 2); },
        [](ActionInterval* a) { return EaseInOut::create(a, 2); },
        [](ActionInterval* a) { return EaseElasticIn::create(a, 0.3f); },
        [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); },
        [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.3f); },
        [](ActionInterval* a) { return EaseBounceIn::create(a); },
        [](ActionInterval* a) { return EaseBounceOut::create(a); },
        [](ActionInterval* a) { return EaseBounceInOut::create(a); },
        [](ActionInterval* a) { return EaseBackIn::create(a); },
        [](ActionInterval* a) { return EaseBackOut::create(a); },
        [](ActionInterval* a) { return EaseBackInOut::create(a); }, [](ActionInterval* a) { return a; } };
    for (size_t i = 0; i < types.size(); ++i) {
        Node* child = root->getChildByTag(10 + int(i));
        float expected = 2;
        if (types[i] != 0) {
            Node* probe = Node::create();
            ActionInterval* eased = wraps[i](ScaleTo::create(1, 2, 2));
            eased->startWithTarget(probe);
            eased->update(0.25f);
            expected = probe->getScaleX();
        }
        EXPECT_NEAR(child->getScaleX(), expected, 1e-4) << "easing " << types[i];
    }
    advance(0.75f);
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_NEAR(root->getChildByTag(10 + int(i))->getScaleX(), 2, 1e-4) << "easing " << types[i];
    }

    testing::internal::CaptureStdout();
    manager->runAnimationsForSequenceNamed("Tracks");
    logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        logged.find("KLBReader: Failed to create animation for property: unknownTrack"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("unsupported property name is unknownTrack"), std::string::npos) << logged;
    Node* node2 = root->getChildByTag(2);
    EXPECT_FALSE(node2->isVisible());
    frame(0);
    advance(1.0f);
    EXPECT_EQ(node2->getOpacity(), 100);
    EXPECT_EQ(node2->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(node2->getRotationSkewX(), 20);
    EXPECT_FLOAT_EQ(node2->getRotationSkewY(), -20);
    EXPECT_FLOAT_EQ(node2->getSkewX(), 5);
    EXPECT_FLOAT_EQ(node2->getSkewY(), 6);
    EXPECT_EQ(node2->getColor(), Color3B(10, 20, 30));
    EXPECT_TRUE(node2->isVisible());
    EXPECT_EQ(root->getChildByTag(3)->getPosition(), Vec2(7, 8)) << "values of the wrong kind change nothing";

    // A tween moves the base values back over the given time instead of at once.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    EXPECT_EQ(node2->getOpacity(), 100);
    frame(0);
    advance(0.5f);
    EXPECT_EQ(node2->getOpacity(), 255);
    EXPECT_EQ(node2->getPosition(), Vec2(0, 0));
}

} // namespace
} // namespace kiln::kilnbuilder::test
