// Flash atlases: XML and property-list forms read from files written by the fixture
// builder, frame ids, aliases and scales, and the frame geometry built over a real
// texture on a running director.
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashPlistAtlasReader.h"
#include "ostrel/skeleton/FlashXMLAtlasParser.h"
#include "support/FuzzReplay.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include <png.h>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

using namespace ostrel::skeleton;
using brimvale::test::skeleton::AtlasImage;
using brimvale::test::skeleton::writePlistAtlas;
using brimvale::test::skeleton::writeXmlAtlas;
using kiln::extension::skeleton::hashName;

// Every case runs on a director: the texture cases need one and gtest keeps one fixture
// per suite.
class FlashAtlas : public kiln::test::GlDirectorFixture { };

bool parseXml(FlashXMLAtlasParser& parser, const std::string& text)
{
    kiln::extension::skeleton::KLFileStream stream;
    EXPECT_TRUE(stream.openMemory(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    return parser.parse(stream);
}

TEST_F(FlashAtlas, XmlAtlasNamesFollowTheImagePath)
{
    const struct {
        std::string imagePath;
        std::string name;
        std::string expected;
    } cases[] = {
        { "dragon-hd.png", "", "dragon" },
        { "dragon.big-hd.png", "", "dragon" },
        { "dragon-hd-x.png", "", "dragon-hd-x" },
        { "dragon-hd.png", "wyrm", "wyrm" },
    };
    for (const auto& c : cases) {
        FlashXMLAtlasParser parser(1.f);
        ASSERT_TRUE(parseXml(parser, writeXmlAtlas(c.imagePath, { { "a", 0, 0, 4, 4 } }, c.name)));
        FlashAtlasInfo* atlas = parser.getAtlas(c.expected);
        ASSERT_NE(atlas, nullptr) << c.imagePath;
        EXPECT_EQ(atlas->getName(), c.expected);
        EXPECT_EQ(atlas->getId(), hashName(c.expected));
        EXPECT_EQ(atlas->getTexturePath(), c.imagePath);
    }
}

TEST_F(FlashAtlas, XmlGeometryIsInPointsAndIdenticalFramesAreShared)
{
    AtlasImage wing { "wing", 0, 0, 100, 60 };
    AtlasImage wingCopy = wing;
    wingCopy.name = "wing_copy";
    AtlasImage tail { "tail", 100, 0, 40, 20, true, -2, -4, 48, 28 };
    FlashXMLAtlasParser parser(2.f);
    ASSERT_TRUE(parseXml(parser, writeXmlAtlas("dragon-hd.png", { wing, wingCopy, tail }, "", 1.5f)));
    FlashAtlasInfo* atlas = parser.getAtlas("dragon");
    ASSERT_NE(atlas, nullptr);
    EXPECT_FLOAT_EQ(atlas->getScale(), 1.5f);

    FlashAtlasFrame* frame = atlas->getFrame(hashName("wing"));
    EXPECT_FLOAT_EQ(frame->getRect().size.width, 50.f);
    EXPECT_FLOAT_EQ(frame->getRect().size.height, 30.f);
    EXPECT_EQ(atlas->getFrame(hashName("wing_copy")), frame);
    EXPECT_EQ(atlas->getFrameCount(), 2u);
    ASSERT_EQ(atlas->getAliases().size(), 1u);

    FlashAtlasFrame* trimmed = atlas->getFrame(hashName("tail"));
    EXPECT_FLOAT_EQ(trimmed->getRect().origin.x, 50.f);
    EXPECT_FLOAT_EQ(trimmed->getOffset().x, -1.f);
    EXPECT_FLOAT_EQ(trimmed->getSourceSize().height, 14.f);

    // Unknown ids answer one shared empty frame.
    FlashAtlasFrame* missing = atlas->getFrame(hashName("nothing"));
    EXPECT_EQ(missing, atlas->getFrame(hashName("other")));
    EXPECT_FLOAT_EQ(missing->getRect().size.width, 0.f);
    EXPECT_FALSE(atlas->hasFrame(hashName("nothing")));
}

TEST_F(FlashAtlas, XmlDamageIsContained)
{
    FlashXMLAtlasParser parser(1.f);
    ASSERT_TRUE(parseXml(parser, writeXmlAtlas("dragon.png", { { "a", 0, 0, 4, 4 } })));
    // A second atlas of the same name is ignored with its children.
    ASSERT_TRUE(parseXml(parser, writeXmlAtlas("dragon.png", { { "b", 0, 0, 4, 4 } })));
    EXPECT_FALSE(parser.getAtlas("dragon")->hasFrame(hashName("b")));
    // A SubTexture without geometry is skipped; the rest of the atlas is kept.
    ASSERT_TRUE(parseXml(parser,
        "<TextureAtlas imagePath=\"cat.png\"><SubTexture name=\"x\" y=\"1\"/>"
        "<SubTexture name=\"y\" x=\"0\" y=\"0\" width=\"2\" height=\"\"/></TextureAtlas>"));
    ASSERT_NE(parser.getAtlas("cat"), nullptr);
    EXPECT_FALSE(parser.getAtlas("cat")->hasFrame(hashName("x")));
    EXPECT_FLOAT_EQ(parser.getAtlas("cat")->getFrame(hashName("y"))->getRect().size.height, 0.f);
    // A malformed document adds nothing.
    EXPECT_FALSE(parseXml(parser, "<TextureAtlas imagePath=\"owl.png\"><SubTexture"));
    EXPECT_EQ(parser.getAtlas("owl"), nullptr);
    EXPECT_EQ(parser.getAtlases().size(), 2u);
    parser.clear();
    EXPECT_TRUE(parser.getAtlases().empty());
}

TEST_F(FlashAtlas, PlistKeysScalesAndTexturePath)
{
    brimvale::test::TempDir dir;
    brimvale::test::writeFile(dir.path() / "dragon.plist",
        writePlistAtlas("dragon.png",
            { { "leg.png", 0, 0, 8, 8 }, { "leg.v2.png", 8, 0, 8, 8 }, { ".png", 16, 0, 8, 8 },
                { "arm", 24, 0, 8, 8 } },
            2.f, { { "leg", 0.5f } }));
    FlashPlistAtlasResult result = readFlashPlistAtlas(dir.file("dragon.plist"));
    ASSERT_TRUE(result.ok);
    ASSERT_NE(result.atlas, nullptr);
    EXPECT_EQ(result.plistPath, dir.file("dragon.plist"));
    EXPECT_EQ(result.atlas->getName(), dir.file("dragon"));
    EXPECT_EQ(result.atlas->getTexturePath(), dir.file("dragon.png"));
    for (const char* name : { "leg", "leg.v2", "", "arm" })
        EXPECT_TRUE(result.atlas->hasFrame(hashName(name))) << name;
    EXPECT_EQ(result.atlas->getFrame(hashName("leg"))->getSpriteFrameName(), "leg.png");
    EXPECT_FLOAT_EQ(result.atlas->getScaleFor("leg"), 1.f);
    EXPECT_FLOAT_EQ(result.atlas->getScaleFor("arm"), 2.f);
    EXPECT_TRUE(result.dictionary.count("frames"));

    brimvale::test::writeFile(dir.path() / "empty.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>");
    EXPECT_FALSE(readFlashPlistAtlas(dir.file("empty.plist")).ok);
    EXPECT_FALSE(readFlashPlistAtlas(dir.file("none.plist")).ok);
}

TEST_F(FlashAtlas, FramesBuildQuadsOverTheLoadedPage)
{
    brimvale::test::TempDir dir;
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    brimvale::test::writeFile(
        dir.path() / "page.png", kiln_test::encodePng(64, 32, PNG_COLOR_TYPE_RGBA, pixels));
    FlashXMLAtlasParser parser(1.f);
    ASSERT_TRUE(parseXml(parser,
        writeXmlAtlas(dir.file("page.png"),
            { { "wing", 16, 0, 32, 16 }, { "tail", 0, 16, 8, 8, true, -1, -2, 12, 10 } }, "page")));
    FlashAtlasInfo* atlas = parser.getAtlas("page");
    ASSERT_NE(atlas, nullptr);
    atlas->retain();
    parser.clear();

    kiln::Texture2D* texture = atlas->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(atlas->getTexture(), texture);
    atlas->buildFrames(texture);

    FlashAtlasFrame* wing = atlas->getFrame(hashName("wing"));
    ASSERT_TRUE(wing->isBuilt());
    ASSERT_NE(wing->getSpriteFrame(), nullptr);
    ASSERT_EQ(wing->getVertices().size(), 4u);
    EXPECT_EQ(wing->getIndices(), (std::vector<unsigned short> { 0, 1, 2, 0, 2, 3 }));
    const auto& v = wing->getVertices();
    EXPECT_FLOAT_EQ(v[0].vertices.y, 16.f); // top-left
    EXPECT_FLOAT_EQ(v[1].vertices.x, 32.f); // top-right
    EXPECT_FLOAT_EQ(v[0].texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(v[2].texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(wing->getHeight(), 16.f);

    kiln::SpriteFrame* tail = atlas->getFrame(hashName("tail"))->getSpriteFrame();
    ASSERT_NE(tail, nullptr);
    EXPECT_FLOAT_EQ(tail->getOriginalSize().width, 12.f);
    EXPECT_FLOAT_EQ(tail->getOffset().x, -((12.f - 8.f) * 0.5f - 1.f));
    EXPECT_FLOAT_EQ(tail->getOffset().y, (10.f - 8.f) * 0.5f - 2.f);

    // Releasing the atlas drops its texture from the cache.
    const std::string path = atlas->getTexturePath();
    atlas->release();
    EXPECT_EQ(kiln::Director::getInstance()->getTextureCache()->getTextureForKey(path), nullptr);
}

TEST_F(FlashAtlas, PlistFramesResolveThroughTheSpriteFrameCache)
{
    brimvale::test::TempDir dir;
    std::vector<uint8_t> pixels(32 * 32 * 4, 255);
    brimvale::test::writeFile(
        dir.path() / "sheet.png", kiln_test::encodePng(32, 32, PNG_COLOR_TYPE_RGBA, pixels));
    brimvale::test::writeFile(
        dir.path() / "sheet.plist", writePlistAtlas("sheet.png", { { "leg.png", 0, 0, 16, 8 } }));
    FlashPlistAtlasResult result = readFlashPlistAtlas(dir.file("sheet.plist"));
    ASSERT_TRUE(result.ok);
    auto* frames = kiln::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithDictionary(result.dictionary, result.atlas->getTexturePath());
    result.atlas->buildFrames(result.atlas->getTexture());
    FlashAtlasFrame* leg = result.atlas->getFrame(hashName("leg"));
    ASSERT_NE(leg->getSpriteFrame(), nullptr);
    EXPECT_FLOAT_EQ(leg->getVertices()[1].vertices.x, 16.f);
    frames->removeSpriteFramesFromDictionary(result.dictionary);
}

TEST_F(FlashAtlas, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_flash_atlas", LLVMFuzzerTestOneInput);
}

} // namespace
