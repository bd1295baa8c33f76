// Loading layouts with the standard library: the parent size used, the animation manager
// handed back and the centring of the owner and the root.

#include "ostrel/view/LayoutLoading.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace kiln;
using namespace kiln::kilnbuilder;

class LayoutLoading : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        // A root as large as its parent, with one sequence.
        KlbiDocument doc;
        doc.root.className = "KLNode";
        doc.root.properties.push_back(KlbiBuilder::size("contentSize", 100, 100, 1));
        doc.sequences.push_back({ 1, "Intro", 0, -1, {}, {} });
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
        brimvale::test::writeFile(dir.path() / "Panel.klbi", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override
    {
        NodeLoaderLibrary::destroyInstance();
        GlDirectorFixture::TearDown();
    }
    brimvale::test::TempDir dir;
};

TEST_F(LayoutLoading, ZeroSizeMeansTheWindow)
{
    LoadedLayout window = loadLayoutWithAnimationManager("Panel", Size(0, 0));
    ASSERT_NE(window.root, nullptr);
    EXPECT_EQ(window.root->getContentSize(), Size(width, height));
    ASSERT_NE(window.animationManager, nullptr);
    EXPECT_EQ(window.animationManager->getSequenceId("Intro"), 0);
    EXPECT_EQ(window.root->getUserObject(), window.animationManager);

    LoadedLayout flat = loadLayoutWithAnimationManager("Panel", Size(0, 10));
    ASSERT_NE(flat.root, nullptr);
    EXPECT_EQ(flat.root->getContentSize(), Size(0, 10));

    LoadedLayout missing = loadLayoutWithAnimationManager("Nothing", Size(0, 0));
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_EQ(missing.animationManager, nullptr);
}

TEST_F(LayoutLoading, CentredLoadPlacesOwnerAndRoot)
{
    Node* owner = Node::create();
    Node* root = loadLayoutInto("Panel", owner, Size(200, 100), true);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(owner->getPosition(), Vec2(100, 50));
    EXPECT_EQ(owner->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(owner->getContentSize(), Size(200, 100));
    EXPECT_EQ(root->getPosition(), Vec2(100, 50));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getContentSize(), Size(200, 100));
    EXPECT_EQ(root->getParent(), nullptr) << "the root is not added to the owner";

    Node* other = Node::create();
    Node* visible = loadLayoutIntoVisibleSize("Panel", other);
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(other->getContentSize(), Director::getInstance()->getVisibleSize());
}

TEST_F(LayoutLoading, ResizedClippingNodeGetsTheRectangularStencil)
{
    Scene* scene = runPlainScene();
    ClippingNode* clip = ClippingNode::create();
    resizeClippingNode(clip, Size(80, 40));
    EXPECT_EQ(clip->getContentSize(), Size(80, 40));
    auto* stencil = dynamic_cast<DrawNode*>(clip->getStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_FLOAT_EQ(stencil->getLineWidth(), 2);
    EXPECT_GT(stencil->getTriangleVertexCount(), 0);

    // Drawn: a child larger than the node shows only inside the rectangle.
    clip->setPosition(20, 20);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
    clip->addChild(red);
    scene->addChild(clip);
    frame(0.016f);
    unsigned char inside[4] = {};
    unsigned char outside[4] = {};
    glReadPixels(60, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(150, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(outside[0], 0);
}

} // namespace
} // namespace ostrel
