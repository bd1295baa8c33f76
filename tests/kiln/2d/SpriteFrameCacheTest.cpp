// kiln::SpriteFrameCache: the four sheet formats, aliases, polygon frames and their
// validation, the default frame, nine-patch frames, and what loading, reloading and
// removal keep.
#include "SpriteSheetTestSupport.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/renderer/Texture2D.h"

#include <cmath>

namespace kiln::test {
namespace {

class SpriteFrameCacheTest : public SpriteSheetTest {
protected:
    void SetUp() override
    {
        SpriteSheetTest::SetUp();
        write("sheet.png", solidPng(128, 128, 10, 20, 30));
    }

    // A sheet of the given format whose "frames" holds `frames`.
    void writeSheet(const std::string& name, int format, const std::string& frameEntries,
        const std::string& extraMetadata = str("textureFileName", "sheet.png"))
    {
        write(name, plist(dict("frames", frameEntries) + metadata(format, extraMetadata)));
    }
};

TEST_F(SpriteFrameCacheTest, FormatsZeroToThreeReadTheirOwnKeys)
{
    writeSheet("f0.plist", 0,
        dict("zero.png",
            real("x", "1") + real("y", "2") + real("width", "30") + real("height", "40")
                + real("offsetX", "3") + real("offsetY", "-4") + num("originalWidth", "-40")
                + num("originalHeight", "50")));
    writeSheet("f1.plist", 1,
        dict("one.png",
            str("frame", "{{5,6},{20,10}}") + flag("rotated", true) + str("offset", "{1,2}")
                + str("sourceSize", "{22,12}")));
    writeSheet("f2.plist", 2,
        dict("two.png",
            str("frame", "{{5,6},{20,10}}") + flag("rotated", true) + str("sourceSize", "{20,10}")));
    writeSheet("f3.plist", 3,
        dict("three.png",
            str("textureRect", "{{10,20},{99,99}}") + str("spriteSize", "{30,40}")
                + str("spriteOffset", "{2,-1}") + str("spriteSourceSize", "{34,42}")
                + flag("textureRotated", true) + str("anchor", "{0.25,0.75}")
                + array("aliases", { strItem("three-alias"), strItem("other-alias") })));
    for (const char* sheet : { "f0.plist", "f1.plist", "f2.plist", "f3.plist" })
        frames()->addSpriteFramesWithFile(sheet);

    Texture2D* texture
        = textures()->getTextureForKey(FileUtils::getInstance()->fullPathForFilename("sheet.png"));
    ASSERT_NE(texture, nullptr);

    SpriteFrame* zero = frames()->getSpriteFrameByName("zero.png");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getRectInPixels(), Rect(1, 2, 30, 40));
    EXPECT_EQ(zero->getOffsetInPixels(), Vec2(3, -4));
    EXPECT_EQ(zero->getOriginalSizeInPixels(), Size(40, 50));
    EXPECT_EQ(zero->getTexture(), texture);

    SpriteFrame* one = frames()->getSpriteFrameByName("one.png");
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->isRotated());
    EXPECT_EQ(one->getRectInPixels(), Rect(5, 6, 20, 10));
    EXPECT_EQ(one->getOffsetInPixels(), Vec2(1, 2));
    EXPECT_EQ(one->getOriginalSizeInPixels(), Size(22, 12));

    SpriteFrame* two = frames()->getSpriteFrameByName("two.png");
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isRotated());

    SpriteFrame* three = frames()->getSpriteFrameByName("three.png");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getRectInPixels(), Rect(10, 20, 30, 40));
    EXPECT_EQ(three->getOffsetInPixels(), Vec2(2, -1));
    EXPECT_EQ(three->getOriginalSizeInPixels(), Size(34, 42));
    EXPECT_TRUE(three->isRotated());
    EXPECT_TRUE(three->hasAnchorPoint());
    EXPECT_EQ(three->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_FALSE(three->hasPolygonInfo());

    EXPECT_EQ(frames()->getSpriteFrameByName("three-alias"), three);
    EXPECT_EQ(frames()->getSpriteFrameByName("other-alias"), three);
    EXPECT_FALSE(frames()->hasSpriteFrame("three-alias"));
    EXPECT_TRUE(frames()->hasSpriteFrame("three.png"));
}

TEST_F(SpriteFrameCacheTest, ContentScaleDividesPointsButNotPixels)
{
    Director::getInstance()->setContentScaleFactor(2);
    writeSheet("f1.plist", 1,
        dict("one.png",
            str("frame", "{{4,6},{20,10}}") + str("offset", "{2,2}") + str("sourceSize", "{24,14}")));
    frames()->addSpriteFramesWithFile("f1.plist");
    SpriteFrame* one = frames()->getSpriteFrameByName("one.png");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getRectInPixels(), Rect(4, 6, 20, 10));
    EXPECT_EQ(one->getRect(), Rect(2, 3, 10, 5));
    EXPECT_EQ(one->getOriginalSize(), Size(12, 7));
}

TEST_F(SpriteFrameCacheTest, SheetWithoutMetadataUsesThePictureBesideIt)
{
    write("ui/icons.png", solidPng(16, 16, 255, 0, 0));
    write("ui/icons.plist",
        plist(dict("frames",
            dict("icon.png", real("x", "0") + real("y", "0") + real("width", "8") + real("height", "8")))));
    frames()->addSpriteFramesWithFile("ui/icons.plist");
    SpriteFrame* icon = frames()->getSpriteFrameByName("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTexture(), textures()->getTextureForKey("ui/icons.png"));
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded("ui/icons.plist"));
}

TEST_F(SpriteFrameCacheTest, EachSheetLoadsOnceAndReloadingRefillsOnlyMissingFrames)
{
    writeSheet("sheet.plist", 1,
        dict("a.png", str("frame", "{{0,0},{8,8}}")) + dict("b.png", str("frame", "{{8,0},{8,8}}")));
    frames()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* a = frames()->getSpriteFrameByName("a.png");
    SpriteFrame* b = frames()->getSpriteFrameByName("b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->retain();
    b->retain();

    // The file changes on disk; the loaded-set keeps the second load from reading it.
    writeSheet("sheet.plist", 1,
        dict("a.png", str("frame", "{{1,1},{2,2}}")) + dict("c.png", str("frame", "{{0,0},{1,1}}")));
    frames()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("a.png"), a);
    EXPECT_FALSE(frames()->hasSpriteFrame("c.png"));
    EXPECT_EQ(frames()->getSpriteFrameCount(), 2u);

    // Removing any frame forgets the loaded sheets; the next load adds only what is missing.
    writeSheet("sheet.plist", 1,
        dict("a.png", str("frame", "{{0,0},{8,8}}")) + dict("b.png", str("frame", "{{8,0},{8,8}}")));
    frames()->removeSpriteFrameByName("b.png");
    EXPECT_FALSE(frames()->hasSpriteFrame("b.png"));
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("sheet.plist"));
    frames()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("a.png"), a);
    SpriteFrame* newB = frames()->getSpriteFrameByName("b.png");
    ASSERT_NE(newB, nullptr);
    EXPECT_NE(newB, b);
    EXPECT_EQ(newB->getRectInPixels(), Rect(8, 0, 8, 8));

    frames()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("sheet.plist"));
    a->release();
    b->release();
}

TEST_F(SpriteFrameCacheTest, UnknownNamesFallBackToTheDefaultFrameOnceItIsLoaded)
{
    EXPECT_EQ(frames()->getSpriteFrameByName("missing.png"), nullptr);
    textures()->addDefaultTexture();
    frames()->loadDefaultSpriteFrame();
    SpriteFrame* fallback = frames()->getSpriteFrameByName("default.png");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getRectInPixels(), Rect(2, 2, 64, 64));
    EXPECT_EQ(fallback->getTexture(), textures()->getTextureForKey("default.png"));
    // The frame lies inside the built-in picture: no clamped edge texels are shown.
    const Texture2D* picture = fallback->getTexture();
    EXPECT_GE(picture->getPixelsWide(), 2 + 64);
    EXPECT_GE(picture->getPixelsHigh(), 2 + 64);
    EXPECT_EQ(frames()->getSpriteFrameByName("missing.png"), fallback);
    EXPECT_FALSE(frames()->hasSpriteFrame("missing.png"));

    writeSheet("sheet.plist", 1,
        dict("kept.png", str("frame", "{{0,0},{8,8}}")) + dict("dropped.png", str("frame", "{{8,0},{8,8}}")));
    frames()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* kept = frames()->getSpriteFrameByName("kept.png");
    kept->retain();
    drainPool();
    frames()->removeUnreferencedSpriteFrames();
    EXPECT_TRUE(frames()->hasSpriteFrame("kept.png"));
    EXPECT_FALSE(frames()->hasSpriteFrame("dropped.png"));
    EXPECT_TRUE(frames()->hasSpriteFrame("default.png"));
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("sheet.plist"));
    // Once nothing else holds it, the default frame is still never dropped.
    kept->release();
    frames()->removeUnreferencedSpriteFrames();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 1u);
    EXPECT_EQ(frames()->getSpriteFrameByName("gone.png"), fallback);
}

TEST_F(SpriteFrameCacheTest, NinePatchFramesRegisterTheirCapInsetsOnTheTexture)
{
    // Frame at (4,2) of 10x6 pixels: top-row markers at x 2..4, left-column at y 1..2.
    std::vector<uint8_t> rgba(32 * 16 * 4, 0);
    auto alpha = [&](int x, int y) -> uint8_t& { return rgba[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
    for (int x = 2; x < 5; ++x)
        alpha(4 + x, 2) = 255;
    for (int y = 1; y < 3; ++y)
        alpha(4, 2 + y) = 255;
    write("nine.png", kiln_test::encodePng(32, 16, PNG_COLOR_TYPE_RGB_ALPHA, rgba));
    writeSheet("nine.plist", 1,
        dict("button.9.png", str("frame", "{{4,2},{10,6}}"))
            + dict("plain.png", str("frame", "{{0,8},{4,4}}")),
        str("textureFileName", "nine.png"));
    frames()->addSpriteFramesWithFile("nine.plist");

    SpriteFrame* button = frames()->getSpriteFrameByName("button.9.png");
    ASSERT_NE(button, nullptr);
    Texture2D* texture = button->getTexture();
    ASSERT_TRUE(texture->isContain9PatchInfo());
    const Rect insets = texture->getSpriteFrameCapInset(button);
    EXPECT_EQ(insets, Rect(2, 1, 3, 2));
    EXPECT_EQ(
        texture->getNinePatchInfo()->capInsetMap.count(frames()->getSpriteFrameByName("plain.png")), 0u);
}

TEST_F(SpriteFrameCacheTest, PolygonFramesAreBuiltAndMalformedOnesFallBackToTheQuad)
{
    const std::string common = str("textureRect", "{{0,0},{10,10}}") + str("spriteSize", "{10,10}")
        + str("spriteSourceSize", "{10,20}");
    writeSheet("poly.plist", 3,
        dict("good.png",
            common + str("vertices", "0 0 10 0 10 20") + str("verticesUV", "0 0 64 0 64 32")
                + str("triangles", "0 1 2"))
            + dict("odd.png",
                common + str("vertices", "0 0 10 0 10") + str("verticesUV", "0 0 64 0 64 32")
                    + str("triangles", "0 1 2"))
            + dict("index.png",
                common + str("vertices", "0 0 10 0 10 20") + str("verticesUV", "0 0 64 0 64 32")
                    + str("triangles", "0 1 3"))
            + dict("negative.png",
                common + str("vertices", "0 0 10 0 10 20") + str("verticesUV", "0 0 64 0 64 32")
                    + str("triangles", "0 1 -1"))
            + dict("shortuv.png",
                common + str("vertices", "0 0 10 0 10 20") + str("verticesUV", "0 0")
                    + str("triangles", "0 1 2")),
        str("textureFileName", "sheet.png") + str("size", "{64,64}"));
    frames()->addSpriteFramesWithFile("poly.plist");

    SpriteFrame* good = frames()->getSpriteFrameByName("good.png");
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(good->hasPolygonInfo());
    const PolygonInfo& polygon = good->getPolygonInfo();
    ASSERT_EQ(polygon.triangles.vertCount, 3);
    ASSERT_EQ(polygon.triangles.indexCount, 3);
    // y is measured from the top of the 20-pixel-high untrimmed image.
    EXPECT_EQ(polygon.triangles.verts[0].vertices, Vec3(0, 20, 0));
    EXPECT_EQ(polygon.triangles.verts[2].vertices, Vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(polygon.triangles.verts[1].texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(polygon.triangles.verts[2].texCoords.v, 0.5f);
    EXPECT_EQ(polygon.rect, Rect(0, 0, 10, 20));

    for (const char* name : { "odd.png", "index.png", "negative.png", "shortuv.png" }) {
        SpriteFrame* frame = frames()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_FALSE(frame->hasPolygonInfo()) << name;
        EXPECT_EQ(frame->getRectInPixels(), Rect(0, 0, 10, 10)) << name;
    }
}

TEST_F(SpriteFrameCacheTest, SheetsWithoutFramesOrOfUnknownFormatAddNothing)
{
    write("noframes.plist", plist(metadata(1, str("textureFileName", "sheet.png"))));
    writeSheet("format4.plist", 4, dict("a.png", str("frame", "{{0,0},{8,8}}")));
    write("framesarray.plist", plist(array("frames", { strItem("a.png") }) + metadata(1)));
    write("garbage.plist", "not a property list");
    writeSheet("notexture.plist", 1, dict("a.png", str("frame", "{{0,0},{8,8}}")),
        str("textureFileName", "missing.png"));
    for (const char* sheet : { "noframes.plist", "format4.plist", "framesarray.plist", "garbage.plist",
             "notexture.plist", "absent.plist" })
        frames()->addSpriteFramesWithFile(sheet);
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, PixelFormatOfTheSheetAppliesToItsTextureOnly)
{
    const auto before = Texture2D::getDefaultAlphaPixelFormat();
    writeSheet("rgba4444.plist", 1, dict("a.png", str("frame", "{{0,0},{8,8}}")),
        str("textureFileName", "sheet.png") + str("pixelFormat", "RGBA4444"));
    frames()->addSpriteFramesWithFile("rgba4444.plist");
    SpriteFrame* a = frames()->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), before);
}

TEST_F(SpriteFrameCacheTest, ContentWithAGivenTextureDoesNotMarkAnyFile)
{
    Texture2D* texture = textures()->addImage("sheet.png");
    const std::string content
        = plist(dict("frames", dict("m.png", str("frame", "{{1,2},{3,4}}"))) + metadata(2));
    frames()->addSpriteFramesWithFileContent(content, texture);
    SpriteFrame* m = frames()->getSpriteFrameByName("m.png");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getTexture(), texture);
    EXPECT_EQ(m->getRectInPixels(), Rect(1, 2, 3, 4));
    // An alias whose frame is gone resolves to nothing, not to a dangling frame.
    const std::string aliased = plist(dict("frames",
                                          dict("n.png",
                                              str("textureRect", "{{0,0},{1,1}}") + str("spriteSize", "{1,1}")
                                                  + array("aliases", { strItem("n-alias") })))
        + metadata(3));
    frames()->addSpriteFramesWithFileContent(aliased, texture);
    ASSERT_NE(frames()->getSpriteFrameByName("n-alias"), nullptr);
    frames()->removeSpriteFramesFromDictionary(
        FileUtils::getInstance()->getValueMapFromData(aliased.data(), static_cast<int>(aliased.size())));
    EXPECT_EQ(frames()->getSpriteFrameByName("n-alias"), nullptr);
}

} // namespace
} // namespace kiln::test
