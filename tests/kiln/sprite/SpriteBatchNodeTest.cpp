// Batch nodes: one draw for many sprites, atlas growth, slot order of nested sprites,
// removal and refusal of children that cannot be batched.
#include "SpriteTestSupport.h"

#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln::test {
namespace {

class SpriteBatchNodeTest : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        texture = loadTexture(writePng("cells.png", 8, 8, checkerTexel));
        ASSERT_NE(texture, nullptr);
    }

    Sprite* cell(float z = 0)
    {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 4, 4));
        sprite->setLocalZOrder(z);
        return sprite;
    }

    Texture2D* texture = nullptr;
};

TEST_F(SpriteBatchNodeTest, ThousandSpritesDrawWithOneBatch)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = cell();
        sprite->setPosition(static_cast<float>(i % 40) * 8 + 2, static_cast<float>(i / 40) * 8 + 2);
        batch->addChild(sprite);
    }
    scene->addChild(batch);
    frame();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1000);
    // Every sprite shows the red top-left cell of the image; the gaps stay black.
    EXPECT_EQ(pixel(0, 3), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(97, 97), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(101, 101), (Rgba { 0, 0, 0, 255 }));

    // A moved sprite rewrites only its own quad.
    Sprite* moved = batch->getDescendants()[5];
    moved->setPosition(300, 230);
    EXPECT_TRUE(moved->isDirty());
    EXPECT_FALSE(batch->getDescendants()[6]->isDirty());
    frame();
    EXPECT_FALSE(moved->isDirty());
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[5].bl.vertices.x, 298.0f);
}

TEST_F(SpriteBatchNodeTest, ThirtiethSpriteGrowsCapacityByAThird)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 29);
    for (int i = 0; i < 29; ++i)
        batch->addChild(cell());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    batch->addChild(cell());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_TRUE(batch->increaseAtlasCapacity());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54);
    batch->reserveCapacity(10);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54);
}

TEST_F(SpriteBatchNodeTest, ChildrenTakeSlotsAroundTheirParentByZOrder)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* first = cell();
    Sprite* parent = cell();
    Sprite* below = cell(-1);
    Sprite* above = cell(2);
    Sprite* last = cell();
    batch->addChild(first);
    batch->addChild(parent);
    parent->addChild(above);
    parent->addChild(below, -1);
    batch->addChild(last);
    scene->addChild(batch);
    frame();

    const std::vector<Sprite*> expected { first, below, parent, above, last };
    EXPECT_EQ(batch->getDescendants(), expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i]->getAtlasIndex(), static_cast<int>(i));

    // Moving a grandchild above its sibling re-sorts the slots.
    parent->reorderChild(below, 5);
    frame();
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*> { first, parent, above, below, last }));
    EXPECT_EQ(below->getAtlasIndex(), 3);
    parent->reorderChild(below, -1);
    frame();
    EXPECT_EQ(batch->getDescendants(), expected);

    // Removing the parent takes its children's quads along and renumbers the rest.
    batch->removeChild(parent, true);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*> { first, last }));
    EXPECT_EQ(last->getAtlasIndex(), 1);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(parent->getBatchNode(), nullptr);
    EXPECT_EQ(below->getBatchNode(), nullptr);
    EXPECT_EQ(below->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);

    // Reordering to the same z changes nothing.
    const uint32_t sorts = batch->getSortCount();
    batch->reorderChild(first, 0);
    frame();
    EXPECT_EQ(batch->getSortCount(), sorts);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_TRUE(batch->getDescendants().empty());
    frame();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0u);
}

TEST_F(SpriteBatchNodeTest, RefusesNodesThatAreNotSpritesOfItsTexture)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    batch->addChild(Node::create());
    Texture2D* other = loadTexture(writePng("other.png", 4, 4, checkerTexel));
    batch->addChild(Sprite::createWithTexture(other));
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);

    // The same holds below a batched sprite.
    Sprite* parent = cell();
    batch->addChild(parent);
    parent->addChild(Node::create());
    parent->addChild(Sprite::createWithTexture(other));
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1);

    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteBatchNodeTest, HiddenSpriteCollapsesItsQuadAndItsChildren)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* parent = cell();
    parent->setPosition(50, 50);
    Sprite* child = cell();
    child->setPosition(10, 10);
    batch->addChild(parent);
    parent->addChild(child);
    scene->addChild(batch);
    frame();
    // The child's corners are in the batch node's space: parent transform applied.
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bl.vertices.x, 56.0f);

    parent->setVisible(false);
    frame();
    const V3F_C4B_T2F_Quad& hidden = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    EXPECT_EQ(hidden.tr.vertices, Vec3(0, 0, 0));
    EXPECT_EQ(pixel(50, 50), (Rgba { 0, 0, 0, 255 }));
}

TEST_F(SpriteBatchNodeTest, BatchedTrimmedSpriteMirrorsItsOffsetWhenFlipped)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4), false, Vec2(1, 0), Size(8, 8)));
    sprite->setAnchorPoint(Vec2::ZERO);
    batch->addChild(sprite);
    scene->addChild(batch);
    frame();
    const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 3.0f);
    sprite->setFlippedX(true);
    frame();
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 1.0f);
    EXPECT_GT(quads[0].bl.texCoords.u, quads[0].br.texCoords.u);
}

} // namespace
} // namespace kiln::test
