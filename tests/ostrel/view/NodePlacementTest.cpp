// Node placement helpers: scale modes, centring, colours, program reset, point conversion
// between nodes and the press area they add.

#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/Sprite.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/KLTouchableNodeWithDelay.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;

class NodePlacement : public kiln::test::GlDirectorFixture {
protected:
    Texture2D* makeTexture(int w = 2, int h = 2)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
            Texture2D::PixelFormat::RGBA8888, w, h, Size(static_cast<float>(w), static_cast<float>(h))));
        texture->autorelease();
        return texture;
    }
};

TEST_F(NodePlacement, ScaleModesFollowParentRatios)
{
    struct Case {
        int mode;
        float scaleX;
        float scaleY;
    };
    const Case cases[]
        = { { 0, 2, 2 }, { 1, 4, 4 }, { 2, 2, 4 }, { 3, 4, 4 }, { 4, 2, 2 }, { 7, 0.5f, 0.5f } };
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 200));
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setScale(0.5f); // replaced, not multiplied; unknown modes keep it
        scaleNodeToParent(node, parent, c.mode);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY) << "mode " << c.mode;
    }
}

TEST_F(NodePlacement, FitLeavesTheNodeCentredInside)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 120));
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    addChildScaledToFit(node, parent, SCALE_FIT);
    ASSERT_EQ(node->getParent(), parent);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getPosition(), Vec2(100, 60));
    const Rect box = node->getBoundingBox();
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_GE(box.getMinY(), 0);
    EXPECT_LE(box.getMaxX(), 200);
    EXPECT_LE(box.getMaxY(), 120);

    Node* corner = Node::create();
    addChildAtRelativePosition(corner, parent, Vec2(0.25f, 1.0f));
    EXPECT_EQ(corner->getPosition(), Vec2(50, 120));
}

TEST_F(NodePlacement, ColourReachesEveryDescendant)
{
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    setColorRecursively(root, Color3B(10, 20, 30));
    for (Node* node : { root, child, grandChild })
        EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
}

TEST_F(NodePlacement, ClearGrayScaleRestoresThePlainProgramOnTexturedNodesOnly)
{
    Texture2D* texture = makeTexture();
    Sprite* sprite = Sprite::createWithTexture(texture);
    Sprite* inner = Sprite::createWithTexture(texture);
    Node* plain = Node::create();
    sprite->addChild(plain);
    plain->addChild(inner);
    sprite->setGLProgramState(ui::Widget::getGrayGLProgramState(texture));
    inner->setGLProgramState(ui::Widget::getGrayGLProgramState(texture));
    GLProgramState* before = plain->getGLProgramState();

    clearGrayScaleRecursively(sprite);
    const std::string plainName = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    GLProgramState* expected = GLProgramState::getOrCreateWithGLProgramName(plainName, texture);
    EXPECT_EQ(sprite->getGLProgramState(), expected);
    EXPECT_EQ(inner->getGLProgramState(), expected);
    EXPECT_EQ(plain->getGLProgramState(), before);
    clearGrayScaleRecursively(nullptr);

    EXPECT_EQ(getDefaultProgramName(texture), plainName);
    EXPECT_EQ(getDefaultProgramName(nullptr), plainName);
    Texture2D* withAlpha = makeTexture();
    withAlpha->setAlphaTexture(makeTexture());
    EXPECT_EQ(getDefaultProgramName(withAlpha), "#ShaderETC1ASPositionTextureColor_noMVP");
}

TEST_F(NodePlacement, PointsConvertThroughWorldSpace)
{
    Scene* scene = runPlainScene();
    Node* a = Node::create();
    a->setPosition(Vec2(30, 40));
    a->setScale(2);
    Node* b = Node::create();
    b->setPosition(Vec2(100, 10));
    Node* bChild = Node::create();
    bChild->setPosition(Vec2(5, 5));
    bChild->setRotation(90);
    scene->addChild(a);
    scene->addChild(b);
    b->addChild(bChild);

    const Vec2 inB = convertPointBetweenNodes(a, b, Vec2(10, 10));
    EXPECT_FLOAT_EQ(inB.x, 30 + 20 - 100);
    EXPECT_FLOAT_EQ(inB.y, 40 + 20 - 10);
    // Round trip through a rotated node comes back to the start.
    const Vec2 there = convertPointBetweenNodes(a, bChild, Vec2(3, 7));
    const Vec2 back = convertPointBetweenNodes(bChild, a, there);
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 7, 1e-3);
}

TEST_F(NodePlacement, TouchAreaPressesAtOnceInsideOnly)
{
    Scene* scene = runPlainScene();
    Node* node = Node::create();
    node->setContentSize(Size(100, 60));
    node->setPosition(Vec2(20, 20));
    scene->addChild(node);
    // A claimer below the node that records touches the area did not take.
    auto* below = kiln::extension::KLTouchableNodeWithDelay::create();
    below->setContentSize(Size(width, height));
    int belowPresses = 0;
    below->setOnPress([&] { ++belowPresses; });
    below->setLocalZOrder(-10);
    scene->addChild(below);

    std::vector<std::string> log;
    auto* area = addTouchArea(
        node, [&] { log.push_back("press"); }, [&] { log.push_back("release"); });
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getParent(), node);
    EXPECT_EQ(area->getLocalZOrder(), -1);
    EXPECT_EQ(area->getContentSize(), node->getContentSize());
    frame(0);

    // Window coordinates have their origin top left: y 200 is 40 up from the bottom.
    touchBegin(50, height - 40);
    EXPECT_EQ(log, std::vector<std::string>({ "press" }));
    touchEnd(50, height - 40);
    EXPECT_EQ(log, std::vector<std::string>({ "press", "release" }));
    EXPECT_EQ(belowPresses, 0);

    touchBegin(300, 20);
    touchEnd(300, 20);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(belowPresses, 1) << "a touch outside reaches the nodes below";
}

} // namespace
} // namespace ostrel
