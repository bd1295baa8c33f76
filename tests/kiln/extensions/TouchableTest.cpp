// Touch-delay nodes and the touch-swallowing layer: which touches they claim, when the
// press and release callbacks run, and how the layer's opacity factor and pass-through
// switch behave.
#include "GlDirectorFixture.h"

#include "kiln/2d/KLTouchable.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Scheduler.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"
#include "kiln/extensions/KLTouchableNodeWithDelay.h"
#include "kiln/extensions/KLTouchableNodeWithDelayLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiln;
using kiln::extension::KLLayerTouchSwallow;
using kiln::extension::KLTouchableNodeWithDelay;

class Touchable : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        sceneNode = runPlainScene();
    }
    Scene* scene() const { return sceneNode; }

    // A tap or hold at (x, y) in window coordinates.
    void press(float x, float y) { touchBegin(x, y); }
    void release(float x, float y) { touchEnd(x, y); }

    KLTouchableNodeWithDelay* makeButton(float delay)
    {
        auto* node = KLTouchableNodeWithDelay::create();
        node->setContentSize(Size(100, 100));
        node->setPosition(Vec2(50, 50));
        node->setDelay(delay);
        node->setOnPress([this] { log.push_back("press"); });
        node->setOnRelease([this] { log.push_back("release"); });
        scene()->addChild(node);
        return node;
    }

    Scene* sceneNode = nullptr;
    std::vector<std::string> log;
};

// Plain touchable that keeps the default began handler.
class Passive : public KLTouchable {
public:
    static Passive* create()
    {
        auto* node = new Passive();
        node->autorelease();
        return node;
    }
    void onTouchEnded(Touch*, Event*) override { ++ends; }
    int ends = 0;
};

TEST_F(Touchable, PlainTouchableDoesNotClaim)
{
    auto* node = Passive::create();
    scene()->addChild(node);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(node->ends, 0);
}

TEST_F(Touchable, DelayedPressFollowsHowLongTheTouchIsHeld)
{
    struct Case {
        const char* name;
        float delay;
        float held;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        { "tap shorter than the delay", 0.5f, 0.2f, { "release" } },
        { "hold longer than the delay", 0.5f, 0.6f, { "press", "release" } },
        { "no delay", 0.0f, 0.0f, { "press", "release" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto* node = makeButton(c.delay);
        press(100, 140);
        run(c.held);
        release(100, 140);
        run(0.6f);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(node->getPendingAction(), nullptr);
        node->removeFromParent();
    }
}

TEST_F(Touchable, DelayedPressIgnoresTouchesItMustNotClaim)
{
    auto* node = makeButton(0.0f);
    press(300, 20);
    release(300, 20);
    node->setEnabled(false);
    press(100, 140);
    release(100, 140);
    node->setEnabled(true);
    node->setOnPress(nullptr);
    press(100, 140);
    release(100, 140);
    EXPECT_TRUE(log.empty());
}

TEST_F(Touchable, DelayedPressStillFiresAfterACancelledTouch)
{
    // Cancellations are ignored: a press already waiting for its delay still runs.
    makeButton(0.5f);
    press(100, 140);
    touchCancel(100, 140);
    run(0.6f);
    EXPECT_EQ(log, (std::vector<std::string> { "press" }));
}

TEST_F(Touchable, SwallowLayerScalesOpacityAndSwallowsUnlessPassingThrough)
{
    auto* below = KLTouchableNodeWithDelay::create();
    below->setContentSize(Size(1000, 1000));
    below->setOnPress([this] { log.push_back("below"); });
    scene()->addChild(below);
    auto* layer = KLLayerTouchSwallow::create();
    scene()->addChild(layer, 1);

    EXPECT_EQ(layer->getDisplayedOpacity(), 0) << "invisible at creation";
    EXPECT_EQ(layer->getColor(), Color3B(0, 0, 0));
    layer->setOpacityFactor(0.5f);
    layer->setOpacity(200);
    EXPECT_EQ(layer->getOpacity(), 100);
    EXPECT_EQ(layer->getRequestedOpacity(), 200);

    press(10, 10);
    release(10, 10);
    EXPECT_TRUE(log.empty()) << "the layer swallows";

    layer->setTouchPassThrough(true);
    layer->setTouchPassThrough(true);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(log, (std::vector<std::string> { "below" }));

    layer->setTouchPassThrough(false);
    layer->setOpacityFactor(0.0f);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(log.size(), 1u) << "invisible but still swallowing";
}

TEST_F(Touchable, LoaderCreatesTheDelayNode)
{
    auto* loader = kiln::extension::KLTouchableNodeWithDelayLoader::loader();
    Node* node = loader->loadNode(nullptr, nullptr);
    EXPECT_NE(dynamic_cast<KLTouchableNodeWithDelay*>(node), nullptr);
}

} // namespace
