// Visiting: draw order around local z 0, hidden subtrees, matrices recomputed only
// when a transform changed, camera masks, and cascading opacity.
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"
#include "kiln/renderer/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

class DrawLog : public Node {
public:
    static DrawLog* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* node = new DrawLog();
        node->init();
        node->_log = log;
        node->setName(name);
        node->autorelease();
        return node;
    }
    void draw(Renderer*, const Mat4& transform, uint32_t flags) override
    {
        _log->push_back(getName());
        lastFlags = flags;
        lastTransform = transform;
    }
    using Node::draw;
    void updateColor() override { ++colorUpdates; }
    uint32_t lastFlags = 0;
    int colorUpdates = 0;
    Mat4 lastTransform;

private:
    std::vector<std::string>* _log = nullptr;
};

class NodeVisitTest : public EngineTest {
protected:
    void visit(Node* root) { root->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0); }
    std::vector<std::string> log;
};

TEST_F(NodeVisitTest, NegativeChildrenDrawBeforeTheParent)
{
    DrawLog* parent = DrawLog::create(&log, "parent");
    parent->addChild(DrawLog::create(&log, "1"), 1);
    parent->addChild(DrawLog::create(&log, "0"), 0);
    parent->addChild(DrawLog::create(&log, "-1"), -1);
    parent->addChild(DrawLog::create(&log, "-0.5"), -0.5f);
    visit(parent);
    EXPECT_EQ(log, (std::vector<std::string> { "-1", "-0.5", "parent", "0", "1" }));
}

TEST_F(NodeVisitTest, HiddenParentHidesEveryDescendant)
{
    DrawLog* root = DrawLog::create(&log, "root");
    DrawLog* parent = DrawLog::create(&log, "parent");
    DrawLog* child = DrawLog::create(&log, "child");
    root->addChild(parent);
    parent->addChild(child);
    parent->setVisible(false);
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string> { "root" }));
}

TEST_F(NodeVisitTest, MovingAGrandparentRecomputesTheSubtreeOnce)
{
    DrawLog* grandparent = DrawLog::create(&log, "g");
    DrawLog* parent = DrawLog::create(&log, "p");
    DrawLog* child = DrawLog::create(&log, "c");
    grandparent->addChild(parent);
    parent->addChild(child);
    child->setPosition(1, 2);
    visit(grandparent);
    visit(grandparent);
    EXPECT_EQ(child->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, 0u) << "nothing moved in the second visit";

    grandparent->setPosition(10, 20);
    visit(grandparent);
    EXPECT_NE(parent->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, 0u);
    EXPECT_NE(child->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, 0u);
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 11);
    EXPECT_FLOAT_EQ(child->lastTransform.m[13], 22);

    visit(grandparent);
    EXPECT_EQ(parent->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, 0u);
    EXPECT_EQ(child->lastFlags & Node::FLAGS_TRANSFORM_DIRTY, 0u);
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 11);

    // Visiting without arguments starts from the identity, whatever the parent's place.
    child->visit();
    EXPECT_FLOAT_EQ(child->lastTransform.m[12], 1);
}

TEST_F(NodeVisitTest, NodeUnseenByTheCameraStillVisitsItsChildren)
{
    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    camera->setCameraFlag(CameraFlag::USER1);
    DrawLog* parent = DrawLog::create(&log, "parent");
    DrawLog* child = DrawLog::create(&log, "child");
    parent->addChild(child);
    child->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1), false);
    EXPECT_EQ(parent->getCameraMask(), 1);

    Camera::setVisitingCamera(camera);
    visit(parent);
    Camera::setVisitingCamera(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "child" }));

    log.clear();
    visit(parent); // no camera visiting: everything is visitable
    EXPECT_EQ(log, (std::vector<std::string> { "parent", "child" }));
}

TEST_F(NodeVisitTest, CascadingOpacityMultipliesAndTruncates)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeVisitTest, ColourCascadesMultiplyAndTheCurrentColourChangesNothing)
{
    DrawLog* parent = DrawLog::create(&log, "parent");
    DrawLog* child = DrawLog::create(&log, "child");
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
    child->setColor(Color3B(128, 128, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 64, 0)); // truncated products

    // Setting the colour a node already has touches nothing, not even updateColor.
    const int parentUpdates = parent->colorUpdates;
    const int childUpdates = child->colorUpdates;
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 128, 255));
    EXPECT_EQ(parent->colorUpdates, parentUpdates);
    EXPECT_EQ(child->colorUpdates, childUpdates);

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 255));
}

TEST_F(NodeVisitTest, DrawWithoutArgumentsPassesFlagOne)
{
    DrawLog* node = DrawLog::create(&log, "node");
    node->draw();
    ASSERT_EQ(log, std::vector<std::string> { "node" });
    EXPECT_EQ(node->lastFlags, 1u);
}

} // namespace
} // namespace kiln::test
