// kiln::AtlasNode: grid geometry, colour against the texture's alpha mode, and the quads
// it draws.
#include "kiln/2d/AtlasNode.h"
#include "SpriteSheetTestSupport.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln::test {
namespace {

class AtlasNodeTest : public SpriteSheetTest {
protected:
    // A 256x64 texture: straight alpha from raw bytes, premultiplied from a PNG.
    Texture2D* straightTexture()
    {
        std::vector<uint8_t> pixels(256 * 64 * 4, 255);
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
            Texture2D::PixelFormat::RGBA8888, 256, 64, Size(256, 64)));
        texture->autorelease();
        return texture;
    }
    Texture2D* premultipliedTexture()
    {
        write("cells.png", solidPng(256, 64, 255, 255, 255));
        return textures()->addImage("cells.png");
    }
};

TEST_F(AtlasNodeTest, GridAndBlendFollowTheTexture)
{
    Texture2D* straight = straightTexture();
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    AtlasNode* node = AtlasNode::create(straight, 16, 16, 10);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getItemsPerRow(), 16);
    EXPECT_EQ(node->getItemsPerColumn(), 4);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getQuadsToDraw(), 10);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 10);

    // Blend factors alone do not change the colour mode; a new texture recomputes both.
    node->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    Texture2D* premultiplied = premultipliedTexture();
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    node->setTexture(premultiplied);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getTexture(), premultiplied);

    // Content scale 2: the 256x64 pixels are 128x32 points, unless pixels are asked for.
    Director::getInstance()->setContentScaleFactor(2);
    AtlasNode* scaled = AtlasNode::create(straight, 16, 16, 1);
    EXPECT_EQ(scaled->getItemsPerRow(), 8);
    EXPECT_EQ(scaled->getItemsPerColumn(), 2);
}

TEST_F(AtlasNodeTest, PremultipliedColourIsScaledByOpacity)
{
    AtlasNode* node = AtlasNode::create(premultipliedTexture(), 16, 16, 1);
    ASSERT_NE(node, nullptr);
    node->setOpacity(128);
    node->setColor(Color3B(255, 100, 0));
    EXPECT_EQ(node->getColor(), Color3B(255, 100, 0));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 50, 0));

    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(255, 100, 0));
    EXPECT_EQ(node->getColor(), Color3B(255, 100, 0));

    // Straight alpha keeps the colour as set whatever the opacity.
    AtlasNode* straight = AtlasNode::create(straightTexture(), 16, 16, 1);
    straight->setOpacity(10);
    straight->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(straight->getDisplayedColor(), Color3B(200, 100, 50));
}

// Fills its first quads with cells of the grid.
class GridNode : public AtlasNode {
public:
    static GridNode* create(Texture2D* texture, int quads)
    {
        return createAutoreleased(
            new GridNode(), [&](GridNode* node) { return node->initWithTexture(texture, 16, 16, quads); });
    }
    void updateAtlasValues() override
    {
        for (int i = 0; i < _textureAtlas->getCapacity(); ++i) {
            const float x = static_cast<float>(i * 20);
            V3F_C4B_T2F_Quad quad {};
            quad.bl = { Vec3(x, 0, 0), Color4B(255, 255, 255, 255), { 0, 0.25f } };
            quad.br = { Vec3(x + 16, 0, 0), Color4B(255, 255, 255, 255), { 0.0625f, 0.25f } };
            quad.tl = { Vec3(x, 16, 0), Color4B(255, 255, 255, 255), { 0, 0 } };
            quad.tr = { Vec3(x + 16, 16, 0), Color4B(255, 255, 255, 255), { 0.0625f, 0 } };
            _textureAtlas->updateQuad(&quad, i);
        }
    }
};

TEST_F(AtlasNodeTest, DrawsTheFirstQuadsToDrawAsOneBatch)
{
    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0, 0, 0, 1));
    write("red.png", solidPng(256, 64, 255, 0, 0));
    GridNode* node = GridNode::create(textures()->addImage("red.png"), 3);
    ASSERT_NE(node, nullptr);
    node->updateAtlasValues();
    node->setQuadsToDraw(2);
    node->setPosition(10, 10);
    Scene* scene = Scene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    frame();
    EXPECT_EQ(pixel(18, 18), (std::array<int, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(38, 18), (std::array<int, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(58, 18), (std::array<int, 4> { 0, 0, 0, 255 }));
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);

    // A count past the atlas's capacity draws what the atlas holds, never beyond it.
    node->setQuadsToDraw(50);
    frame();
    EXPECT_EQ(pixel(58, 18), (std::array<int, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 18u);
}

} // namespace
} // namespace kiln::test
