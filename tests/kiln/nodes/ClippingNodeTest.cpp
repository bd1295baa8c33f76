#include "NodesTestSupport.h"

#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/StencilStateManager.h"
#include "kiln/renderer/Renderer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kiln;
using kiln::test::NodesTest;
using kiln::test::Rgba;

namespace {

// A filled axis-aligned square in node space.
DrawNode* square(float x, float y, float size)
{
    DrawNode* node = DrawNode::create();
    const Vec2 corners[4] = { { x, y }, { x + size, y }, { x + size, y + size }, { x, y + size } };
    node->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
    return node;
}

LayerColor* redLayer()
{
    return LayerColor::create(Color4B(255, 0, 0, 255), 320, 240);
}

// The stencil state a clipping node must leave as it found it.
struct StencilState {
    GLboolean enabled = GL_FALSE;
    GLint func = 0, ref = 0, valueMask = 0, fail = 0, passDepthFail = 0, passDepthPass = 0, writeMask = 0;

    static StencilState read()
    {
        StencilState s;
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.passDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.passDepthPass);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        return s;
    }
    std::vector<GLint> values() const
    {
        return { enabled, func, ref, valueMask, fail, passDepthFail, passDepthPass, writeMask };
    }
};

// Runs a function at its place in the frame's drawing order.
class StateProbe : public Node {
public:
    static StateProbe* create(std::function<void()> action)
    {
        auto* probe = new StateProbe();
        probe->init();
        probe->_action = std::move(action);
        probe->autorelease();
        return probe;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        _command.init(_globalZOrder);
        _command.func = _action;
        renderer->addCommand(&_command);
    }

private:
    std::function<void()> _action;
    CustomCommand _command;
};

class ClippingNodeTest : public NodesTest { };

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideTheStencilOrOutsideWhenInverted)
{
    for (bool inverted : { false, true }) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        ClippingNode* clip = ClippingNode::create(square(140, 100, 40));
        clip->setInverted(inverted);
        clip->addChild(redLayer());
        scene->addChild(clip);
        frame(0);
        const Rgba inside = pixel(160, 120);
        const Rgba outside = pixel(20, 20);
        const Rgba justOutside = pixel(138, 120);
        EXPECT_EQ(inside, inverted ? black : red);
        EXPECT_EQ(outside, inverted ? red : black);
        EXPECT_EQ(justOutside, inverted ? red : black);
        clip->removeFromParent();
    }
}

TEST_F(ClippingNodeTest, NestedNodeTakesTheNextBitAndShowsOnlyTheIntersection)
{
    ClippingNode* outer = ClippingNode::create(square(100, 80, 80)); // 100..180 x 80..160
    ClippingNode* inner = ClippingNode::create(square(140, 120, 80)); // 140..220 x 120..200
    inner->addChild(redLayer());
    outer->addChild(inner);
    scene->addChild(outer);
    frame(0);

    EXPECT_EQ(pixel(160, 140), red); // both stencils
    EXPECT_EQ(pixel(120, 100), black); // outer only
    EXPECT_EQ(pixel(200, 180), black); // inner only
    EXPECT_EQ(pixel(20, 20), black);
    // Outer marks bit 0, inner bit 1; the inner content compared against both.
    EXPECT_EQ(stencilAt(160, 140) & 3, 3);
    EXPECT_EQ(stencilAt(120, 100) & 3, 1);
    EXPECT_EQ(stencilAt(200, 180) & 3, 2);
    EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
    EXPECT_GE(StencilStateManager::getStencilBits(), 8);
}

TEST_F(ClippingNodeTest, StencilStateIsRestoredAfterTheNodesCommands)
{
    for (bool enabled : { false, true }) {
        SCOPED_TRACE(enabled ? "stencil test on" : "stencil test off");
        StencilState before;
        StencilState after;
        // The first probe sets an unusual state (passing everywhere, so an enabled test
        // hides nothing) just before the clipping node's commands run.
        StateProbe* setter = StateProbe::create([&] {
            if (enabled)
                glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0x21, 0xF0);
            glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
            glStencilMask(0x0F);
            before = StencilState::read();
        });
        StateProbe* reader = StateProbe::create([&] {
            after = StencilState::read();
            glDisable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0, ~0u);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glStencilMask(~0u);
        });
        ClippingNode* clip = ClippingNode::create(square(140, 100, 40));
        clip->addChild(redLayer());
        scene->addChild(setter);
        scene->addChild(clip);
        scene->addChild(reader);
        frame(0);

        EXPECT_EQ(before.enabled, enabled ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(before.writeMask, 0x0F);
        EXPECT_EQ(after.values(), before.values());
        EXPECT_EQ(pixel(160, 120), red);
        EXPECT_EQ(pixel(20, 20), black);
        scene->removeAllChildren();
    }
}

TEST_F(ClippingNodeTest, NodeWithoutChildrenIssuesNoCommands)
{
    DrawNode* stencil = square(140, 100, 40);
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    Renderer* renderer = Director::getInstance()->getRenderer();

    clip->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(renderer->getRenderQueue(0).size(), 0u);
    EXPECT_FALSE(clip->hasContent());

    clip->addChild(Node::create());
    clip->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    // The group command; the rest went into the group's own queue.
    EXPECT_EQ(renderer->getRenderQueue(0).size(), 1u);
    renderer->clean();
}

TEST_F(ClippingNodeTest, AlphaThresholdCutsSpriteStencilsAlongTheirTransparency)
{
    // Left half fully transparent, right half opaque.
    const std::string path = writePng("half.png", 40, 40, [](int x, int) {
        return x < 20 ? Rgba { 255, 255, 255, 0 } : Rgba { 255, 255, 255, 255 };
    });
    struct Case {
        float threshold;
        Rgba left;
        Rgba right;
    };
    for (const Case& c : { Case { 0.5f, black, red }, Case { 1.0f, red, red } }) {
        SCOPED_TRACE(c.threshold);
        Sprite* stencil = Sprite::create(path);
        ASSERT_NE(stencil, nullptr);
        stencil->setPosition(160, 120);
        ClippingNode* clip = ClippingNode::create(stencil);
        EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(redLayer());
        scene->addChild(clip);
        frame(0);
        EXPECT_EQ(pixel(145, 120), c.left);
        EXPECT_EQ(pixel(175, 120), c.right);
        EXPECT_EQ(pixel(20, 20), black);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        clip->removeFromParent();
    }
}

TEST_F(ClippingNodeTest, StencilFollowsEnterAndExitButIsNoChild)
{
    std::vector<std::string> events;
    auto watch = [&events](Node* node, const std::string& name) {
        node->setOnEnterCallback([&events, name] { events.push_back(name + " enter"); });
        node->setOnExitCallback([&events, name] { events.push_back(name + " exit"); });
        node->setOnExitTransitionDidStartCallback([&events, name] { events.push_back(name + " exitStart"); });
    };
    Node* first = Node::create();
    Node* second = Node::create();
    watch(first, "first");
    watch(second, "second");

    ClippingNode* clip = ClippingNode::create(first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(clip->getChildrenCount(), 0);
    scene->addChild(clip);
    EXPECT_TRUE(first->isRunning());
    clip->setStencil(first); // the same stencil: nothing happens
    clip->setStencil(second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(second->isRunning());

    const std::vector<std::string> expected = { "first enter", "first exitStart", "first exit",
        "second enter", "second exitStart", "second exit" };
    EXPECT_EQ(events, expected);
}

} // namespace
