// Bitmap-font descriptions (.fnt), text and binary, made by font-fixture-tool from
// DejaVu Sans at 32 px; damaged variants are cut from the good files.
#include "kiln/2d/BMFontConfiguration.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brimvale::test::readFile;
using brimvale::test::TempDir;
using brimvale::test::writeFile;
using kiln::BMFontConfiguration;

const std::string kFixtures = FONT_FIXTURE_DIR;

class BMFontConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        BMFontConfiguration::purgeCachedData();
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(BMFontConfigurationTest, TextAndBinaryFormsReadTheSame)
{
    BMFontConfiguration* text = BMFontConfiguration::create(kFixtures + "/dejavu.fnt");
    BMFontConfiguration* binary = BMFontConfiguration::create(kFixtures + "/dejavu-bin.fnt");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(binary, nullptr);
    for (BMFontConfiguration* c : { text, binary }) {
        EXPECT_EQ(c->getFontSize(), 32);
        EXPECT_EQ(c->getCommonHeight(), 36);
        EXPECT_EQ(c->getAtlasName(), kFixtures + "/dejavu.png");
        ASSERT_EQ(c->getCharacterSet()->size(), 95u);
        EXPECT_EQ(c->getKerningDictionary().at(BMFontConfiguration::kerningKey(65, 86)), -2);
    }
    EXPECT_EQ(text->getKerningDictionary(), binary->getKerningDictionary());
    const auto& a = text->getFontDefDictionary().at('A');
    const auto& b = binary->getFontDefDictionary().at('A');
    EXPECT_EQ(a.rect.origin, b.rect.origin);
    EXPECT_EQ(a.rect.size, b.rect.size);
    EXPECT_EQ(a.xOffset, b.xOffset);
    EXPECT_EQ(a.yOffset, b.yOffset);
    EXPECT_EQ(a.xAdvance, b.xAdvance);
    EXPECT_GT(a.rect.size.width, 10.0f);
}

TEST_F(BMFontConfigurationTest, OneConfigurationPerPathUntilPurged)
{
    const std::string path = kFixtures + "/dejavu.fnt";
    BMFontConfiguration* first = BMFontConfiguration::getForFile(path);
    ASSERT_NE(first, nullptr);
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(BMFontConfiguration::getForFile(path), first);
    first->retain();
    BMFontConfiguration::purgeCachedData();
    BMFontConfiguration* second = BMFontConfiguration::getForFile(path);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1); // the table let go of it
    first->release();
    EXPECT_EQ(BMFontConfiguration::getForFile(kFixtures + "/missing.fnt"), nullptr);
}

TEST_F(BMFontConfigurationTest, TextOddities)
{
    TempDir dir;
    writeFile(dir.path() / "garbage.fnt",
        "info face=\"x\" size=abc\n"
        "common lineHeight=zz base=1\n"
        "char id=65 x=q y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6\n"
        "char id=70000 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
        "kerning first=65 second=131138 amount=3\n");
    BMFontConfiguration* c = BMFontConfiguration::create(dir.file("garbage.fnt"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getFontSize(), 0);
    EXPECT_EQ(c->getCommonHeight(), 0);
    EXPECT_TRUE(c->getAtlasName().empty()); // no page line
    const auto& a = c->getFontDefDictionary().at(65);
    EXPECT_EQ(a.rect.origin.x, 0.0f);
    EXPECT_EQ(a.rect.origin.y, 2.0f);
    EXPECT_EQ(a.xOffset, -1.0f);
    EXPECT_EQ(c->getCharacterSet()->count(70000), 1u);
    // The second character is cut to 16 bits in the key (131138 = 0x20042).
    EXPECT_EQ(c->getKerningDictionary().at(BMFontConfiguration::kerningKey(65, 0x42)), 3);

    writeFile(dir.path() / "nochars.fnt", "info face=\"x\" size=12\ncommon lineHeight=14\n");
    writeFile(dir.path() / "empty.fnt", "");
    EXPECT_EQ(BMFontConfiguration::create(dir.file("nochars.fnt")), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(dir.file("empty.fnt")), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(dir.file("missing.fnt")), nullptr);
}

// Blocks of the binary form: one that runs past the end of the file is refused
// whole; a chars block whose size is not a multiple of 20 drops the remainder.
TEST_F(BMFontConfigurationTest, BinaryBlocksStayInsideTheFile)
{
    const std::string good = readFile(kFixtures + "/dejavu-bin.fnt");
    ASSERT_GT(good.size(), 100u);
    TempDir dir;

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string oversized = good.substr(0, 4);
    oversized += std::string("\x01\xff\xff\xff\x7f\x20\x00", 7);
    const Case refused[] = {
        { "cut-in-block", good.substr(0, good.size() - 7) },
        { "cut-in-header", good.substr(0, 4) + std::string("\x04\x10\x00", 3) },
        { "oversized", oversized },
    };
    for (const Case& c : refused) {
        writeFile(dir.path() / c.name, c.bytes);
        EXPECT_EQ(BMFontConfiguration::create(dir.file(c.name)), nullptr) << c.name;
    }

    // Two characters and five stray bytes.
    std::string small("BMF\x03", 4);
    small += std::string("\x01\x02\x00\x00\x00\x20\x00", 7);
    small += std::string("\x02\x02\x00\x00\x00\x24\x00", 7);
    small += std::string("\x04\x2d\x00\x00\x00", 5);
    for (unsigned id : { 65u, 66u }) {
        std::string record(20, '\0');
        record[0] = static_cast<char>(id);
        record[8] = 9; // width
        small += record;
    }
    small += std::string(5, '\x7f');
    writeFile(dir.path() / "small.fnt", small);
    BMFontConfiguration* c = BMFontConfiguration::create(dir.file("small.fnt"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getFontSize(), 32);
    EXPECT_EQ(c->getCommonHeight(), 36);
    EXPECT_EQ(c->getCharacterSet()->size(), 2u);
    EXPECT_EQ(c->getFontDefDictionary().at(66).rect.size.width, 9.0f);
}

} // namespace
