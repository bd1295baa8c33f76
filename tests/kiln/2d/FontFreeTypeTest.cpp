// TrueType fonts: metrics, kerning, outlined glyphs, the shared font data and the
// FreeType library's lifetime; GB2312 codes.
#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kiln::FontFreeType;
using kiln::GlyphBitmap;
using kiln::GlyphSet;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontFreeTypeTest : public kiln::test::EngineTest {
protected:
    void TearDown() override
    {
        FontFreeType::shutdownFreeType();
        EngineTest::TearDown();
    }

    static FontFreeType* make(const std::string& path, float size, float outline = 0.0f, bool df = false)
    {
        return FontFreeType::create(path, size, GlyphSet::DYNAMIC, nullptr, df, outline);
    }
};

TEST_F(FontFreeTypeTest, LineHeightFollowsTheContentScaleFactor)
{
    kiln::Director::getInstance()->setContentScaleFactor(2.0f);
    FontFreeType* font = make(kSans, 20.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 40.0f);
    EXPECT_EQ(font->getFontMaxHeight(), 40);
    EXPECT_GT(font->getFontAscender(), 30.0f);
    EXPECT_LT(font->getFontAscender(), 40.0f);
    EXPECT_EQ(font->getFontFamily(), "DejaVu Sans");
    font->release();
}

TEST_F(FontFreeTypeTest, KerningTableHasOneEntryPerUnit)
{
    FontFreeType* sans = make(kSans, 32.0f);
    ASSERT_NE(sans, nullptr);
    const auto av = sans->getHorizontalKerningForTextUTF16(u"AVA");
    ASSERT_EQ(av.size(), 3u);
    EXPECT_EQ(av[0], 0.0f);
    EXPECT_LT(av[1], 0.0f);
    EXPECT_LT(av[2], 0.0f);
    EXPECT_TRUE(sans->getHorizontalKerningForTextUTF16(u"").empty());
    // A character the face lacks gets no kerning with its neighbours.
    const auto missing = sans->getHorizontalKerningForTextUTF16(u"A\uE000V");
    EXPECT_EQ(missing, std::vector<float>(3, 0.0f));
    sans->release();

    // The monospaced face has no kerning information: zeros of the text's length.
    FontFreeType* mono = make(kMono, 32.0f);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->getHorizontalKerningForTextUTF16(u"AVAV"), std::vector<float>(4, 0.0f));
    mono->release();
}

TEST_F(FontFreeTypeTest, GlyphBitmapsAndEmptyGlyphs)
{
    FontFreeType* font = make(kSans, 24.0f);
    ASSERT_NE(font, nullptr);
    GlyphBitmap glyph;
    ASSERT_TRUE(font->getGlyphBitmap('H', glyph));
    EXPECT_GT(glyph.width, 10);
    EXPECT_GT(glyph.height, 10);
    EXPECT_EQ(glyph.pixels.size(), static_cast<size_t>(glyph.width) * glyph.height);
    EXPECT_FLOAT_EQ(glyph.rect.origin.y, -glyph.height); // 'H' stands on the baseline
    EXPECT_GT(glyph.advance, glyph.width);

    ASSERT_TRUE(font->getGlyphBitmap(' ', glyph));
    EXPECT_TRUE(glyph.pixels.empty());
    EXPECT_GT(glyph.advance, 0.0f);
    font->release();
}

// With an outline the glyph comes back as (stroke, glyph) pixel pairs: the second
// channel is exactly the plain glyph, placed on the same baseline, and the stroke
// reaches beyond it.
TEST_F(FontFreeTypeTest, OutlinedGlyphCarriesStrokeAndGlyphOnOneBaseline)
{
    FontFreeType* plain = make(kSans, 24.0f);
    FontFreeType* outlined = make(kSans, 24.0f, 2.0f);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_FLOAT_EQ(outlined->getOutlineSize(), 2.0f);

    GlyphBitmap glyph, both;
    ASSERT_TRUE(plain->getGlyphBitmap('o', glyph));
    ASSERT_TRUE(outlined->getGlyphBitmap('o', both));
    ASSERT_EQ(both.pixels.size(), static_cast<size_t>(both.width) * both.height * 2);
    EXPECT_GE(both.width, glyph.width + 4);
    EXPECT_GE(both.height, glyph.height + 4);
    EXPECT_FLOAT_EQ(both.advance, glyph.advance);

    // Where the plain glyph sits inside the two-channel image (y downwards).
    const int dx = static_cast<int>(glyph.rect.origin.x - both.rect.origin.x);
    const int blendTop = static_cast<int>(2.0f - both.rect.origin.y);
    const int dy = blendTop - static_cast<int>(-glyph.rect.origin.y);
    ASSERT_GE(dx, 0);
    ASSERT_GE(dy, 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            ASSERT_EQ(
                both.pixels[((y + dy) * both.width + x + dx) * 2 + 1], glyph.pixels[y * glyph.width + x])
                << x << "," << y;

    int strokeOutsideGlyph = 0;
    for (int y = 0; y < both.height; ++y)
        for (int x = 0; x < both.width; ++x)
            if (both.pixels[(y * both.width + x) * 2] > 0 && (x < dx || y < dy))
                ++strokeOutsideGlyph;
    EXPECT_GT(strokeOutsideGlyph, 0);
    plain->release();
    outlined->release();
}

TEST_F(FontFreeTypeTest, FontFileIsReadOnceAndForgottenWithItsLastFace)
{
    FontFreeType* small = make(kSans, 12.0f);
    FontFreeType* large = make(kSans, 48.0f);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(FontFreeType::getFontDataCacheSize(), 1u);
    EXPECT_EQ(FontFreeType::getFontDataUseCount(kSans), 2);
    small->release();
    EXPECT_EQ(FontFreeType::getFontDataUseCount(kSans), 1);
    large->release();
    EXPECT_EQ(FontFreeType::getFontDataUseCount(kSans), 0);
    EXPECT_EQ(FontFreeType::getFontDataCacheSize(), 0u);
}

TEST_F(FontFreeTypeTest, UnreadableFontFilesAreRefused)
{
    brimvale::test::TempDir dir;
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    brimvale::test::writeFile(dir.path() / "noise.ttf", noise);
    brimvale::test::writeFile(dir.path() / "picture.ttf",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 29));
    brimvale::test::writeFile(dir.path() / "empty.ttf", "");

    for (const char* name : { "noise.ttf", "picture.ttf", "empty.ttf", "missing.ttf" }) {
        EXPECT_EQ(make(dir.file(name), 20.0f), nullptr) << name;
        EXPECT_EQ(make(dir.file(name), 20.0f, 2.0f), nullptr) << name;
    }
    EXPECT_EQ(FontFreeType::getFontDataCacheSize(), 0u);
}

// Fonts still alive when the engine shuts FreeType down keep a working face; the
// next font starts over with a fresh read, and the old font's end leaves it alone.
TEST_F(FontFreeTypeTest, LiveFontsOutlastTheShutdown)
{
    FontFreeType* before = make(kSans, 20.0f, 1.0f);
    ASSERT_NE(before, nullptr);
    FontFreeType::shutdownFreeType();
    EXPECT_EQ(FontFreeType::getFontDataCacheSize(), 0u);

    GlyphBitmap glyph;
    ASSERT_TRUE(before->getGlyphBitmap('g', glyph));
    EXPECT_FALSE(glyph.pixels.empty());

    FontFreeType* after = make(kSans, 20.0f);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(FontFreeType::getFontDataUseCount(kSans), 1);
    before->release();
    EXPECT_EQ(FontFreeType::getFontDataUseCount(kSans), 1);
    ASSERT_TRUE(after->getGlyphBitmap('g', glyph));
    after->release();
    EXPECT_EQ(FontFreeType::getFontDataCacheSize(), 0u);
}

TEST(FontText, Gb2312CodesForWideUnits)
{
    std::map<char16_t, unsigned int> codes;
    kiln::FontAtlas::convertToGB2312(u"A\u4E2D\u00E9\U0001F600", codes);
    EXPECT_EQ(codes[u'A'], 0x41u);
    EXPECT_EQ(codes[u'\u4E2D'], 0xD6D0u);
    EXPECT_EQ(codes[u'\u00E9'], 0xE9u); // below 256: itself
    // The halves of a surrogate pair have no GB2312 code.
    EXPECT_EQ(codes.count(u"\U0001F600"[0]), 0u);
    EXPECT_EQ(codes.size(), 3u);
}

} // namespace

