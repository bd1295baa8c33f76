// Font atlases on a real GL context: TrueType pages filled on demand, the atlas pool
// with its keys, references and purge, bitmap-font and character-map atlases.
#include "kiln/2d/FontAtlas.h"
#include "../renderer/SizedGLView.h"
#include "kiln/2d/BMFontConfiguration.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/FontCharMap.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::FontAtlas;
using kiln::FontAtlasPool;
using kiln::GlyphRecord;
using kiln::Texture2D;
using kiln::TrueTypeFontSpec;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kFixtures = FONT_FIXTURE_DIR;

// Counts the texture rows sent with glTexSubImage2D while installed.
struct RowCounter {
    static inline long rows = 0;
    static void texSubImage2D(
        GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* d)
    {
        rows += h;
        kiln::realGLApi().texSubImage2D(t, l, x, y, w, h, f, ty, d);
    }
    kiln::GLApi table = kiln::realGLApi();
    RowCounter()
    {
        table.texSubImage2D = &RowCounter::texSubImage2D;
        rows = 0;
        kiln::setGLApi(&table);
    }
    ~RowCounter() { kiln::setGLApi(nullptr); }
};

class FontAtlasTest : public kiln::test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        kiln::test::startViewDirector();
    }
    void TearDown() override
    {
        drainPool();
        EXPECT_EQ(FontAtlasPool::getAtlasCount(), 0u) << "an atlas was not given back";
        EngineTest::TearDown();
    }

    static TrueTypeFontSpec spec(float size, int outline = 0, bool df = false)
    {
        TrueTypeFontSpec s;
        s.fontFilePath = kSans;
        s.fontSize = size;
        s.outlineSize = outline;
        s.distanceFieldEnabled = df;
        return s;
    }

    // Reads page `page` back as bytes of the page's own format.
    static std::vector<uint8_t> pixelsOf(FontAtlas* atlas, int page, int channels)
    {
        Texture2D* texture = atlas->getTexture(page);
        std::vector<uint8_t> out(
            static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * channels);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(
            GL_TEXTURE_2D, 0, channels == 1 ? GL_ALPHA : GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

TEST_F(FontAtlasTest, SameSpecSharesOneAtlasUntilTheLastRelease)
{
    FontAtlas* first = FontAtlasPool::getFontAtlasTTF(spec(20.0f));
    ASSERT_NE(first, nullptr);
    FontAtlas* second = FontAtlasPool::getFontAtlasTTF(spec(20.0f));
    EXPECT_EQ(first, second);
    const std::string key = "20.00 0 " + kSans;
    EXPECT_EQ(FontAtlasPool::findAtlas(key), first);

    // Distance fields get their own key; with an outline the flag is dropped.
    FontAtlas* df = FontAtlasPool::getFontAtlasTTF(spec(20.0f, 0, true));
    EXPECT_EQ(FontAtlasPool::findAtlas("df 20.00 0 " + kSans), df);
    FontAtlas* outlined = FontAtlasPool::getFontAtlasTTF(spec(20.0f, 2, true));
    EXPECT_EQ(FontAtlasPool::findAtlas("20.00 2 " + kSans), outlined);
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), 3u);

    EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(first));
    EXPECT_EQ(FontAtlasPool::findAtlas(key), second);
    EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(second));
    EXPECT_EQ(FontAtlasPool::findAtlas(key), nullptr);
    EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(df));
    EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(outlined));

    FontAtlas stranger(nullptr);
    EXPECT_FALSE(FontAtlasPool::releaseFontAtlas(&stranger));
    EXPECT_FALSE(FontAtlasPool::releaseFontAtlas(nullptr));
}

TEST_F(FontAtlasTest, LettersAreRenderedOnceAndOnlyTouchedRowsAreUploaded)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(spec(24.0f));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::A8);
    EXPECT_FLOAT_EQ(atlas->getLineHeight(), 24.0f);
    {
        RowCounter counter;
        EXPECT_TRUE(atlas->prepareLetterDefinitions(u"Hello"));
        // One row of letters: the tallest glyph plus its edge, not the whole page.
        EXPECT_GT(RowCounter::rows, 15);
        EXPECT_LT(RowCounter::rows, 32);
        RowCounter::rows = 0;
        EXPECT_FALSE(atlas->prepareLetterDefinitions(u"Hello"));
        EXPECT_FALSE(atlas->prepareLetterDefinitions(u"olleH"));
        EXPECT_EQ(RowCounter::rows, 0);
    }
    EXPECT_EQ(atlas->getLetterCount(), 4u);

    GlyphRecord h, e;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'e', e));
    EXPECT_EQ(h.pageIndex, 0);
    EXPECT_GT(h.width, 10.0f);
    EXPECT_GT(h.advance, 0.0f);
    // Letters are placed in code order, one pixel apart: 'H' first, then 'e'.
    EXPECT_FLOAT_EQ(h.u, 0.0f);
    EXPECT_FLOAT_EQ(e.u, static_cast<float>(static_cast<int>(h.width + 1)));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'Z', h));

    // The page holds the glyph where its record says (the 1-pixel edge included).
    const auto page = pixelsOf(atlas, 0, 1);
    int ink = 0;
    for (int y = static_cast<int>(e.v); y < static_cast<int>(e.v + e.height); ++y)
        for (int x = static_cast<int>(e.u); x < static_cast<int>(e.u + e.width); ++x)
            ink += page[y * 512 + x] > 128;
    EXPECT_GT(ink, 20);
    FontAtlasPool::releaseFontAtlas(atlas);
}

TEST_F(FontAtlasTest, GlyphSetsArePreparedWithTheAtlas)
{
    struct Case {
        kiln::GlyphSet glyphs;
        const char* custom;
        size_t letters;
    };
    for (const Case& c :
        { Case { kiln::GlyphSet::DYNAMIC, nullptr, 0 }, Case { kiln::GlyphSet::ASCII_PRINTABLE, nullptr, 95 },
            Case { kiln::GlyphSet::LATIN1, nullptr, 95 + 94 },
            Case { kiln::GlyphSet::CUSTOM,
                "abc\xc3\xa9"
                "a",
                4 } }) {
        TrueTypeFontSpec s = spec(14.0f);
        s.glyphs = c.glyphs;
        s.customGlyphs = c.custom;
        FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(s);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getLetterCount(), c.letters) << static_cast<int>(c.glyphs);
        FontAtlasPool::releaseFontAtlas(atlas);
        drainPool();
    }
}

// The page size and spread setters act on the atlas made afterwards.
TEST_F(FontAtlasTest, PageSizeAndSpreadSetters)
{
    kiln::FontFreeType* font
        = kiln::FontFreeType::create(kSans, 16.0f, kiln::GlyphSet::DYNAMIC, nullptr, true, 0.0f);
    ASSERT_NE(font, nullptr);
    font->setAtlasPageSize(128, 64);
    font->setDistanceMapSpread(5);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 128);
    EXPECT_EQ(atlas->getTexture(0)->getPixelsHigh(), 64);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"i"));
    kiln::GlyphBitmap bitmap;
    font->getGlyphBitmap('i', bitmap);
    GlyphRecord i;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'i', i));
    EXPECT_FLOAT_EQ(i.width, bitmap.width + 10.0f + 2.0f); // spread on both sides and the edge
    std::u16string many;
    for (char16_t c = u'A'; c <= u'z'; ++c)
        many.push_back(c);
    atlas->prepareLetterDefinitions(many);
    EXPECT_GE(atlas->getPageCount(), 3);
    atlas->release();
}

TEST_F(FontAtlasTest, ASpaceIsAValidEmptyLetterThatTakesOnePixel)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(spec(24.0f));
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" "));
    GlyphRecord space, a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.height, 0.0f);
    EXPECT_GT(space.advance, 0.0f);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"A"));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_FLOAT_EQ(a.u, 1.0f);
    FontAtlasPool::releaseFontAtlas(atlas);
}

TEST_F(FontAtlasTest, AFullPageOpensTheNextOne)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(spec(48.0f));
    ASSERT_NE(atlas, nullptr);
    std::u16string text;
    for (char16_t c = 0x21; c < 0x250; ++c)
        text.push_back(c);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
    ASSERT_GE(atlas->getPageCount(), 2);
    GlyphRecord first, last;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'!', first));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'\u024F', last));
    EXPECT_EQ(first.pageIndex, 0);
    EXPECT_EQ(last.pageIndex, atlas->getPageCount() - 1);
    EXPECT_NE(atlas->getTexture(1), nullptr);
    EXPECT_EQ(atlas->getTexture(atlas->getPageCount()), nullptr);
    FontAtlasPool::releaseFontAtlas(atlas);
}

TEST_F(FontAtlasTest, OutlinedAndDistanceFieldPages)
{
    kiln::Director::getInstance()->setContentScaleFactor(2.0f);
    FontAtlas* outlined = FontAtlasPool::getFontAtlasTTF(spec(12.0f, 2));
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::AI88);
    EXPECT_FLOAT_EQ(outlined->getLineHeight(), 24.0f + 2 * 4.0f); // outline 2 points = 4 pixels
    ASSERT_TRUE(outlined->prepareLetterDefinitions(u"O"));
    GlyphRecord o;
    ASSERT_TRUE(outlined->getLetterDefinitionForChar(u'O', o));
    const auto page = pixelsOf(outlined, 0, 2);
    int strokeOnly = 0, glyph = 0;
    for (int y = 0; y < static_cast<int>(o.height * 2); ++y)
        for (int x = 0; x < static_cast<int>(o.width * 2); ++x) {
            const uint8_t stroke = page[(y * 512 + x) * 2], fill = page[(y * 512 + x) * 2 + 1];
            strokeOnly += stroke > 128 && fill == 0;
            glyph += fill > 128;
        }
    EXPECT_GT(strokeOnly, 20);
    EXPECT_GT(glyph, 20);

    FontAtlas* df = FontAtlasPool::getFontAtlasTTF(spec(12.0f, 0, true));
    ASSERT_NE(df, nullptr);
    ASSERT_TRUE(df->prepareLetterDefinitions(u"l"));
    GlyphRecord l;
    ASSERT_TRUE(df->getLetterDefinitionForChar(u'l', l));
    GlyphRecord plain;
    FontAtlas* normal = FontAtlasPool::getFontAtlasTTF(spec(12.0f));
    normal->prepareLetterDefinitions(u"l");
    normal->getLetterDefinitionForChar(u'l', plain);
    // The distance map adds the spread (3 pixels) on every side.
    EXPECT_FLOAT_EQ((l.width - plain.width) * 2, 6.0f);
    EXPECT_FLOAT_EQ(l.offsetX - plain.offsetX, -3.0f);
    for (FontAtlas* a : { outlined, df, normal })
        FontAtlasPool::releaseFontAtlas(a);
}

// A label-like holder: gives its atlas back on the purge event and asks for a new
// one on the reset event.
struct Holder {
    FontAtlas* atlas = nullptr;
    TrueTypeFontSpec spec;
    int purges = 0, resets = 0;
    kiln::EventListenerCustom* purge = nullptr;
    kiln::EventListenerCustom* reset = nullptr;

    explicit Holder(const TrueTypeFontSpec& s)
        : atlas(FontAtlasPool::getFontAtlasTTF(s))
        , spec(s)
    {
        auto* dispatcher = kiln::Director::getInstance()->getEventDispatcher();
        purge = dispatcher->addCustomEventListener(
            FontAtlas::CMD_PURGE_FONTATLAS, [this](kiln::EventCustom* e) {
                if (atlas && e->getUserData() == atlas) {
                    ++purges;
                    FontAtlasPool::releaseFontAtlas(atlas);
                }
            });
        reset = dispatcher->addCustomEventListener(
            FontAtlas::CMD_RESET_FONTATLAS, [this](kiln::EventCustom* e) {
                if (atlas && e->getUserData() == atlas) {
                    ++resets;
                    atlas = FontAtlasPool::getFontAtlasTTF(spec);
                }
            });
    }
    ~Holder()
    {
        auto* dispatcher = kiln::Director::getInstance()->getEventDispatcher();
        dispatcher->removeEventListener(purge);
        dispatcher->removeEventListener(reset);
        FontAtlasPool::releaseFontAtlas(atlas);
    }
};

TEST_F(FontAtlasTest, PurgeTellsHoldersWhoRebuildWithANewAtlas)
{
    // Without a window the dispatcher starts disabled.
    kiln::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    FontAtlas* kept = nullptr;
    {
        Holder a(spec(20.0f)), b(spec(20.0f));
        ASSERT_NE(a.atlas, nullptr);
        ASSERT_EQ(a.atlas, b.atlas);
        // Someone outside the labels also keeps the atlas.
        kept = a.atlas;
        kept->retain();
        FontAtlas* other = FontAtlasPool::getFontAtlasTTF(spec(30.0f));
        kept->prepareLetterDefinitions(u"abc");

        FontAtlasPool::purgeCachedData();
        EXPECT_EQ(a.purges, 1);
        EXPECT_EQ(a.resets, 1);
        EXPECT_EQ(b.resets, 1);
        EXPECT_NE(a.atlas, kept);
        EXPECT_EQ(a.atlas, b.atlas);
        EXPECT_EQ(FontAtlasPool::findAtlas("20.00 0 " + kSans), a.atlas);
        EXPECT_EQ(kept->getLetterCount(), 0u); // the old atlas was emptied
        // An atlas held outside the pool is still given back normally.
        EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(other));
        EXPECT_EQ(FontAtlasPool::getAtlasCount(), 1u);
    }
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();
}

// The director's reset empties the pool and shuts FreeType down while an atlas is
// still held: the atlas keeps a working font and is given back normally.
TEST_F(FontAtlasTest, HeldAtlasOutlivesTheDirectorReset)
{
    FontAtlas* held = FontAtlasPool::getFontAtlasTTF(spec(20.0f, 1));
    ASSERT_NE(held, nullptr);
    held->prepareLetterDefinitions(u"ab");
    const float lineHeight = held->getLineHeight();
    kiln::Director::destroyInstance();
    EXPECT_FLOAT_EQ(held->getLineHeight(), lineHeight); // emptied, not grown by the outline again
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), 0u);
    EXPECT_EQ(kiln::FontFreeType::getFontDataCacheSize(), 0u);

    EXPECT_TRUE(held->prepareLetterDefinitions(u"xyz"));
    GlyphRecord x;
    EXPECT_TRUE(held->getLetterDefinitionForChar(u'x', x));
    EXPECT_GT(x.width, 0.0f);
    EXPECT_TRUE(FontAtlasPool::releaseFontAtlas(held));
    drainPool();
}

// Keys carry the whole path: fonts in two long directories that differ only after
// the 255th character are two atlases.
TEST_F(FontAtlasTest, LongPathsKeepTheirOwnAtlas)
{
    brimvale::test::TempDir dir;
    const std::string longName(200, 'd');
    const std::string font = brimvale::test::readFile(kSans);
    std::vector<std::string> paths;
    for (const char* leaf : { "a", "b" }) {
        const auto folder = dir.path() / longName / longName / leaf;
        brimvale::test::writeFile(folder / "f.ttf", font);
        paths.push_back((folder / "f.ttf").string());
    }
    TrueTypeFontSpec s = spec(20.0f);
    s.fontFilePath = paths[0];
    FontAtlas* a = FontAtlasPool::getFontAtlasTTF(s);
    s.fontFilePath = paths[1];
    FontAtlas* b = FontAtlasPool::getFontAtlasTTF(s);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<kiln::FontFreeType*>(b->getFont())->getFontName(), paths[1]);
    FontAtlasPool::releaseFontAtlas(a);
    FontAtlasPool::releaseFontAtlas(b);
}

// A glyph larger than the page is cut at the page's edges, never written past them.
TEST_F(FontAtlasTest, HugeGlyphsStayInsideThePage)
{
    for (int outline : { 0, 3 }) {
        FontAtlas* atlas = FontAtlasPool::getFontAtlasTTF(spec(700.0f, outline));
        ASSERT_NE(atlas, nullptr);
        EXPECT_TRUE(atlas->prepareLetterDefinitions(u"W@"));
        GlyphRecord w;
        EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'W', w));
        FontAtlasPool::releaseFontAtlas(atlas);
    }
}

TEST_F(FontAtlasTest, UnusableFontsGiveNoAtlas)
{
    brimvale::test::TempDir dir;
    brimvale::test::writeFile(dir.path() / "noise.ttf", std::string(2048, '\x5a'));
    TrueTypeFontSpec bad = spec(20.0f);
    for (const std::string& path : { dir.file("noise.ttf"), dir.file("missing.ttf"), std::string() }) {
        bad.fontFilePath = path;
        EXPECT_EQ(FontAtlasPool::getFontAtlasTTF(bad), nullptr) << path;
    }
    EXPECT_EQ(FontAtlasPool::getAtlasCount(), 0u);
}

TEST_F(FontAtlasTest, BitmapFontAtlasFromTextAndBinaryDescriptions)
{
    for (const char* name : { "/dejavu.fnt", "/dejavu-bin.fnt" }) {
        FontAtlas* atlas = FontAtlasPool::getFontAtlasFNT(kFixtures + name);
        ASSERT_NE(atlas, nullptr) << name;
        EXPECT_EQ(FontAtlasPool::getFontAtlasFNT(kFixtures + name), atlas);
        FontAtlasPool::releaseFontAtlas(atlas);
        EXPECT_NE(
            FontAtlasPool::findAtlas(kiln::StringUtils::format("0.00 0.00 %s%s", kFixtures.c_str(), name)),
            nullptr);

        EXPECT_FLOAT_EQ(atlas->getLineHeight(), 36.0f);
        ASSERT_NE(atlas->getTexture(0), nullptr);
        const auto* config = kiln::BMFontConfiguration::getForFile(kFixtures + name);
        const auto& def = config->getFontDefDictionary().at('A');
        GlyphRecord a;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
        EXPECT_FLOAT_EQ(a.u, def.rect.origin.x);
        EXPECT_FLOAT_EQ(a.v, def.rect.origin.y);
        EXPECT_FLOAT_EQ(a.width, def.rect.size.width);
        EXPECT_FLOAT_EQ(a.offsetY, def.yOffset);
        EXPECT_FLOAT_EQ(a.advance, def.xAdvance);

        auto* font = static_cast<kiln::FontFNT*>(atlas->getFont());
        EXPECT_EQ(font->getOriginalFontSize(), 32);
        EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"AV"), (std::vector<float> { 0.0f, -2.0f }));
        EXPECT_EQ(font->getFontMaxHeight(), 0);

        // The image offset is part of the key and moves every letter.
        FontAtlas* shifted = FontAtlasPool::getFontAtlasFNT(kFixtures + name, kiln::Vec2(4.0f, 8.0f));
        ASSERT_NE(shifted, nullptr);
        EXPECT_NE(shifted, atlas);
        GlyphRecord moved;
        ASSERT_TRUE(shifted->getLetterDefinitionForChar(u'A', moved));
        EXPECT_FLOAT_EQ(moved.u, a.u + 4.0f);
        EXPECT_FLOAT_EQ(moved.v, a.v + 8.0f);
        FontAtlasPool::releaseFontAtlas(shifted);
        FontAtlasPool::releaseFontAtlas(atlas);
    }
}

TEST_F(FontAtlasTest, BitmapFontsThatCannotMakeAnAtlas)
{
    brimvale::test::TempDir dir;
    const std::string chars = "char id=65 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\n"
                              "char id=65601 x=1 y=1 width=5 height=5 xoffset=0 yoffset=0 xadvance=6\n";
    brimvale::test::writeFile(dir.path() / "page.png", brimvale::test::readFile(kFixtures + "/dejavu.png"));
    brimvale::test::writeFile(
        dir.path() / "nopage.fnt", "info face=\"x\" size=12\ncommon lineHeight=14\n" + chars);
    brimvale::test::writeFile(dir.path() / "zeroheight.fnt",
        "info face=\"x\" size=12\ncommon lineHeight=x\npage id=0 file=\"page.png\"\n" + chars);
    brimvale::test::writeFile(dir.path() / "missingpage.fnt",
        "info face=\"x\" size=12\ncommon lineHeight=14\npage id=0 file=\"gone.png\"\n" + chars);
    for (const char* name : { "nopage.fnt", "zeroheight.fnt", "missingpage.fnt", "absent.fnt" })
        EXPECT_EQ(FontAtlasPool::getFontAtlasFNT(dir.file(name)), nullptr) << name;

    // Characters beyond 16 bits are left out rather than folded onto others (65601 = 0x10041).
    brimvale::test::writeFile(dir.path() / "wide.fnt",
        "info face=\"x\" size=12\ncommon lineHeight=14\npage id=0 file=\"page.png\"\n" + chars);
    FontAtlas* wide = FontAtlasPool::getFontAtlasFNT(dir.file("wide.fnt"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getLetterCount(), 1u);
    FontAtlasPool::releaseFontAtlas(wide);
    kiln::BMFontConfiguration::purgeCachedData();
}

TEST_F(FontAtlasTest, CharacterMapAtlasCutsTheGridRowByRow)
{
    FontAtlas* atlas = FontAtlasPool::getFontAtlasCharMap(kFixtures + "/charmap.plist");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(FontAtlasPool::findAtlas(kFixtures + "/charmap.plist"), atlas);
    EXPECT_EQ(atlas->getLetterCount(), 64u);
    EXPECT_FLOAT_EQ(atlas->getLineHeight(), 16.0f);
    struct Case {
        char16_t c;
        float u, v;
    };
    for (const Case& c :
        { Case { u' ', 0, 0 }, Case { u'!', 16, 0 }, Case { u'0', 0, 16 }, Case { u'_', 240, 48 } }) {
        GlyphRecord r;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c.c, r)) << static_cast<int>(c.c);
        EXPECT_FLOAT_EQ(r.u, c.u) << static_cast<int>(c.c);
        EXPECT_FLOAT_EQ(r.v, c.v) << static_cast<int>(c.c);
        EXPECT_FLOAT_EQ(r.width, 16.0f);
        EXPECT_FLOAT_EQ(r.advance, 16.0f);
    }
    GlyphRecord none;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'`', none));
    EXPECT_EQ(atlas->getFont()->getHorizontalKerningForTextUTF16(u"ab"), std::vector<float>());

    // The same image by file and by texture.
    Texture2D* texture = atlas->getTexture(0);
    FontAtlas* byTexture = FontAtlasPool::getFontAtlasCharMap(texture, 16, 16, 32);
    ASSERT_NE(byTexture, nullptr);
    EXPECT_EQ(FontAtlasPool::findAtlas(kiln::StringUtils::format("name:%u_16_16_32", texture->getName())),
        byTexture);
    FontAtlas* byFile = FontAtlasPool::getFontAtlasCharMap(kFixtures + "/charmap.png", 16, 16, 32);
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(
        FontAtlasPool::findAtlas(kiln::StringUtils::format("16 16 32 %s/charmap.png", kFixtures.c_str())),
        byFile);
    for (FontAtlas* a : { atlas, byTexture, byFile })
        FontAtlasPool::releaseFontAtlas(a);
}

TEST_F(FontAtlasTest, CharacterMapsWithEmptyCellsAreRefused)
{
    brimvale::test::TempDir dir;
    brimvale::test::writeFile(
        dir.path() / "charmap.png", brimvale::test::readFile(kFixtures + "/charmap.png"));
    auto plist = [](int w, int h) {
        return kiln::StringUtils::format(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>textureFilename</key><string>charmap.png</string>"
            "<key>itemWidth</key><integer>%d</integer>"
            "<key>itemHeight</key><integer>%d</integer>"
            "<key>firstChar</key><integer>32</integer></dict></plist>\n",
            w, h);
    };
    brimvale::test::writeFile(dir.path() / "zero-width.plist", plist(0, 16));
    brimvale::test::writeFile(dir.path() / "zero-height.plist", plist(16, 0));
    brimvale::test::writeFile(dir.path() / "ok.plist", plist(32, 32));
    EXPECT_EQ(FontAtlasPool::getFontAtlasCharMap(dir.file("zero-width.plist")), nullptr);
    EXPECT_EQ(FontAtlasPool::getFontAtlasCharMap(dir.file("zero-height.plist")), nullptr);
    EXPECT_EQ(FontAtlasPool::getFontAtlasCharMap(dir.file("charmap.png"), 0, 16, 32), nullptr);
    FontAtlas* ok = FontAtlasPool::getFontAtlasCharMap(dir.file("ok.plist"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getLetterCount(), 16u); // 8 x 2 cells of 32 x 32
    FontAtlasPool::releaseFontAtlas(ok);
}

} // namespace
