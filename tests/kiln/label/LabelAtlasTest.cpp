// The label atlas (one quad per byte from a character grid) and the director's statistics
// overlay built from three of them.

#include "LabelTestSupport.h"

#include "kiln/2d/LabelAtlas.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/renderer/TextureCache.h"

#include <cstdio>

namespace kiln::test {
namespace {

class LabelAtlasTest : public LabelTest { };

TEST_F(LabelAtlasTest, BytesMapToGridCellsAndBytesOutsideTheGridDrawNothing)
{
    startDirector();
    LabelAtlas* label = LabelAtlas::create("!A", createSolidTexture(256, 64), 16, 16, 32);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 16);
    EXPECT_EQ(label->getItemsPerColumn(), 4);
    EXPECT_EQ(label->getContentSize(), Size(32, 16));
    EXPECT_EQ(label->getQuadsToDraw(), 2);

    const V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 16.0f / 256); // '!' is the second cell
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(quads[1].bl.texCoords.u, 1.0f / 16); // 'A' = 33rd cell: row 2, column 1
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 32.0f / 64);
    EXPECT_EQ(quads[1].br.vertices, Vec3(32, 0, 0));

    // A byte below the first character wraps to a cell index past the grid.
    label->setString(" \x1f"
                     "A");
    quads = label->getTextureAtlas()->getQuads();
    EXPECT_EQ(quads[0].tl.vertices, Vec3(0, 16, 0));
    EXPECT_EQ(quads[1].tl.vertices, Vec3());
    EXPECT_EQ(quads[1].br.vertices, Vec3());
    EXPECT_EQ(quads[1].tl.texCoords.u, 0);
    EXPECT_EQ(quads[2].tl.vertices, Vec3(32, 16, 0));
    EXPECT_EQ(label->getDescription(),
        "<LabelAtlas | Tag = -1, Label = ' \x1f"
        "A'>");
}

TEST_F(LabelAtlasTest, LongerTextGrowsTheAtlasAndShorterTextDrawsFewerQuads)
{
    startDirector();
    LabelAtlas* label = LabelAtlas::create("12", createSolidTexture(256, 64), 16, 16, 32);
    label->setString("123456");
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 6);
    EXPECT_EQ(label->getQuadsToDraw(), 6);
    const auto capacity = label->getTextureAtlas()->getCapacity();
    label->setString("1");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), capacity);
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getContentSize(), Size(16, 16));
}

TEST_F(LabelAtlasTest, StatisticsOverlayShowsThreeLinesAtHalfScaleOnADoubleDensityScreen)
{
    Director* director = startBlack();
    director->setContentScaleFactor(2.0f);
    director->setDisplayStats(true);
    const auto defaultFormat = Texture2D::getDefaultAlphaPixelFormat();
    Scene* scene = Scene::create();
    QuadNode* quad = QuadNode::create(texture, Color4B(255, 0, 0, 255), Size(50, 50));
    quad->setPosition(200, 150);
    scene->addChild(quad);
    director->runWithScene(scene);
    // The overlay reports the scene's drawing, counted before the overlay itself draws.
    unsigned long sceneCalls = 0;
    unsigned long sceneVertices = 0;
    auto* listener = EventListenerCustom::create(Director::EVENT_AFTER_VISIT, [&](EventCustom*) {
        sceneCalls = static_cast<unsigned long>(director->getRenderer()->getDrawnBatches());
        sceneVertices = static_cast<unsigned long>(director->getRenderer()->getDrawnVertices());
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    frame();
    frame();

    LabelAtlas* fps = director->getFPSLabel();
    LabelAtlas* calls = director->getDrawnBatchesLabel();
    LabelAtlas* verts = director->getDrawnVerticesLabel();
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(calls, nullptr);
    ASSERT_NE(verts, nullptr);
    EXPECT_EQ(fps->getPosition(), Vec2(0, 0));
    EXPECT_EQ(calls->getPosition(), Vec2(0, 11));
    EXPECT_EQ(verts->getPosition(), Vec2(0, 22));
    EXPECT_FLOAT_EQ(fps->getScale(), 0.5f);

    // The digits were made in RGBA4444; the default format is back afterwards.
    Texture2D* digits = director->getTextureCache()->getTextureForKey("/cc_fps_images");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), defaultFormat);

    char expected[32];
    EXPECT_EQ(sceneCalls, 1u);
    std::snprintf(expected, sizeof(expected), "GL calls:%6lu", sceneCalls);
    EXPECT_EQ(calls->getString(), expected);
    std::snprintf(expected, sizeof(expected), "GL verts:%6lu", sceneVertices);
    EXPECT_EQ(verts->getString(), expected);
    EXPECT_GT(litArea(40, 40, 100).count, 0); // the digits show in the corner
}

} // namespace
} // namespace kiln::test
