// The tiled sprite: grid sizes, mirrored copies and their seams, the content size as
// the whole grid, one draw command for all quads, and the layout loader.

#include "../view/ViewTestSupport.h"

#include "ostrel/sprite/CVTiledSprite.h"
#include "ostrel/sprite/CVTiledSpriteLoader.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/TestImages.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiField;
using test::KlbiNode;

std::string solidPng(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

class TiledSprite : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        brimvale::test::writeFile(dir.path() / "tile.png", solidPng(10, 10));
        brimvale::test::writeFile(dir.path() / "sheet.png", solidPng(64, 32));
        brimvale::test::writeFile(dir.path() / "frames.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>frames</key><dict><key>bar.png</key><dict>"
            "<key>frame</key><string>{{0,0},{16,8}}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{16,8}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
    }
    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        ViewFixture::TearDown();
    }
};

TEST_F(TiledSprite, GridSizeAndQuadCount)
{
    struct Case {
        int repetitionsX, repetitionsY;
        float spacingX, spacingY;
        int mirror;
        Size size;
        int quads;
    };
    const Case cases[] = {
        { 1, 1, 5, 5, 0, Size(10, 10), 1 }, { 3, 1, 2, 0, 0, Size(34, 10), 3 },
        { 2, 1, 2, 0, 1, Size(42, 10), 4 }, { 2, 3, 1, 4, 2, Size(21, 68), 12 },
        { 0, -2, 3, 3, 0, Size(10, 10), 1 }, // repetitions below 1 count as 1
    };
    for (const Case& c : cases) {
        CVTiledSprite* sprite = CVTiledSprite::create("tile.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setRepetitionsX(c.repetitionsX);
        sprite->setRepetitionsY(c.repetitionsY);
        sprite->setSpacing(c.spacingX, c.spacingY);
        sprite->setMirrorMode(c.mirror);
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.repetitionsX << "x" << c.repetitionsY;
        EXPECT_EQ(sprite->getQuadCount(), c.quads) << c.repetitionsX << "x" << c.repetitionsY;
        EXPECT_EQ(sprite->getPolygonInfo().triangles.indexCount, 6 * c.quads);
        EXPECT_EQ(sprite->getTileSize(), Size(10, 10));
    }
}

TEST_F(TiledSprite, OneRepetitionDrawsThePlainSprite)
{
    CVTiledSprite* tiled = CVTiledSprite::create("tile.png");
    Sprite* plain = Sprite::create("tile.png");
    ASSERT_EQ(tiled->getQuadCount(), 1);
    const V3F_C4B_T2F_Quad& a = tiled->getQuads()[0];
    const V3F_C4B_T2F_Quad& b = plain->getQuad();
    for (auto [x, y] : { std::pair { &a.bl, &b.bl }, { &a.br, &b.br }, { &a.tl, &b.tl }, { &a.tr, &b.tr } }) {
        EXPECT_EQ(x->vertices, y->vertices);
        EXPECT_EQ(x->texCoords.u, y->texCoords.u);
        EXPECT_EQ(x->texCoords.v, y->texCoords.v);
        EXPECT_EQ(x->colors, y->colors);
    }
}

TEST_F(TiledSprite, MirroredCopiesSitBesideTheTileWithExchangedCoordinates)
{
    CVTiledSprite* sprite = CVTiledSprite::create("tile.png");
    sprite->setRepetitionsX(2);
    sprite->setSpacing(3, 0);
    sprite->setMirrorMode(CVTiledSprite::kMirrorHorizontal);
    const auto& quads = sprite->getQuads();
    ASSERT_EQ(quads.size(), 4u);
    // Cells step by two tiles plus the spacing; the copy is one tile to the right.
    const float lefts[] = { 0, 10, 23, 33 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(quads[i].bl.vertices.x, lefts[i]) << i;
    // A tile covering its whole texture keeps its coordinates at the seam.
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(quads[1].bl.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(quads[1].br.texCoords.u, 0.0f);

    // A frame that is only part of its sheet is pulled inwards at the seam.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("frames.plist");
    CVTiledSprite* framed = CVTiledSprite::create();
    framed->setSpriteFrame("bar.png");
    framed->setMirrorMode(CVTiledSprite::kMirrorVertical);
    const auto& pair = framed->getQuads();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(framed->getContentSize(), Size(16, 16));
    EXPECT_FLOAT_EQ(pair[1].bl.vertices.y, 8.0f);
    const float top = 0.0f + 3.0f / 4096.0f;
    EXPECT_FLOAT_EQ(pair[0].tl.texCoords.v, top);
    EXPECT_FLOAT_EQ(pair[0].bl.texCoords.v, 8.0f / 32);
    EXPECT_FLOAT_EQ(pair[1].bl.texCoords.v, top) << "the copy starts at the seam";
    EXPECT_FLOAT_EQ(pair[1].tl.texCoords.v, 8.0f / 32);
}

TEST_F(TiledSprite, OutsideContentSizeIsTheWholeGrid)
{
    Scene* scene = runPlainScene();
    CVTiledSprite* sprite = CVTiledSprite::create("tile.png");
    sprite->setRepetitionsX(4);
    sprite->setRepetitionsY(2);
    sprite->setSpacing(2, 0);
    sprite->setContentSize(Size(86, 30));
    EXPECT_EQ(sprite->getTileSize(), Size(20, 15));
    EXPECT_EQ(sprite->getContentSize(), Size(86, 30));
    EXPECT_FLOAT_EQ(sprite->getQuads().back().tr.vertices.x, 86.0f);
    EXPECT_FLOAT_EQ(sprite->getQuads().back().tr.vertices.y, 30.0f);
    // The texture rectangle makes the tile one image again.
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(46, 20));

    // A tile without area draws nothing.
    sprite->setContentSize(Size(0, 0));
    EXPECT_EQ(sprite->getQuadCount(), 0);
    EXPECT_EQ(sprite->getPolygonInfo().triangles.vertCount, 0);
    scene->addChild(sprite);
    frame(0.016f);
}

TEST_F(TiledSprite, AllQuadsGoInOneCommandWithTheSpritesColour)
{
    Scene* scene = runPlainScene();
    CVTiledSprite* sprite = CVTiledSprite::create("tile.png");
    sprite->setRepetitionsX(3);
    sprite->setRepetitionsY(2);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setSpacing(1, 1);
    scene->addChild(sprite);
    frame(0.016f);
    EXPECT_EQ(sprite->getTrianglesCommand().getVertexCount(), 24);
    EXPECT_EQ(sprite->getTrianglesCommand().getIndexCount(), 36);
    for (const V3F_C4B_T2F_Quad& quad : sprite->getQuads())
        EXPECT_EQ(quad.tr.colors, Color4B(255, 0, 0, 255));
}

TEST_F(TiledSprite, LayoutsCreateItThroughItsLoader)
{
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "CVTiledSprite", CVTiledSpriteLoader::loader());
    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode tiled = record("CVTiledSprite", 5, 2, "border");
    tiled.properties.push_back(KlbiBuilder::raw(kiln::kilnbuilder::klbi::kSpriteFrame, "displayFrame",
        { KlbiField::s(""), KlbiField::s("tile.png") }));
    tiled.properties.push_back(KlbiBuilder::integer("repetitionsX", 3));
    tiled.properties.push_back(KlbiBuilder::integer("repetitionsY", 0));
    tiled.properties.push_back(KlbiBuilder::floating("repetitionSpacingX", 2));
    tiled.properties.push_back(KlbiBuilder::string("mirrorMode", "horizontal"));
    doc.root.children.push_back(tiled);
    writeLayout("Border", doc);
    ViewHelper helper;
    ASSERT_NE(helper.loadLayout(nullptr, "Border", Size(100, 100)), nullptr);
    auto* sprite = dynamic_cast<CVTiledSprite*>(helper.getNodeByName("border"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getRepetitionsY(), 1);
    EXPECT_EQ(sprite->getMirrorMode(), CVTiledSprite::kMirrorHorizontal);
    EXPECT_EQ(sprite->getQuadCount(), 6);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 10));
}

} // namespace
} // namespace ostrel
