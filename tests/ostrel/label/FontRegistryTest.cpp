// The label font registry over real DejaVu faces (distance-field atlases at 18 points,
// spread 6), numeric texts, glyph coverage with a CJK character the faces lack, and the
// label style registry with its stroke and colour rules.

#include "kiln/extensions/GlDirectorFixture.h"

#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontFreeType.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// The fixtures are named after the suites; their own namespace keeps them apart from
// the framework classes of the same name.
namespace ostrel::label_test {
namespace {

using namespace ostrel;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontRegistry : public kiln::test::GlDirectorFixture {
protected:
    void TearDown() override
    {
        CVLabelFontRegistry::clearFonts();
        GlDirectorFixture::TearDown();
    }
};

TEST_F(FontRegistry, RegistersDistanceFieldFacesByAlias)
{
    ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(kSans, 0, kiln::Size(512, 256), 1, 1, nullptr), 1);
    ASSERT_EQ(CVLabelFontRegistry::registerNumericFont(kMono, 0, kiln::Size(256, 256), 1, 1, nullptr), 1);
    ASSERT_EQ(
        CVLabelFontRegistry::registerFont("cjk", kSans, 1, kiln::Size(256, 256), 1.25f, 0.75f, "AB"), 1);
    auto sans = CVLabelFontRegistry::findFont("default");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->alias, "default");
    EXPECT_EQ(sans->fontFile, kSans);
    kiln::FontFreeType* face = sans->getFace();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->isDistanceFieldEnabled());
    EXPECT_EQ(face->getDistanceMapSpread(), 6);
    EXPECT_EQ(face->getAtlasPageWidth(), 512);
    EXPECT_EQ(face->getAtlasPageHeight(), 256);
    EXPECT_EQ(sans->knownGlyphs, std::set<char32_t> { U'\n' });
    EXPECT_EQ(CVLabelFontRegistry::findFont("numeric")->fontFile, kMono);
    EXPECT_EQ(CVLabelFontRegistry::findFont("cjk")->lineBreakWithoutSpaces, 1);
    // The face keeps the two adjustments it was made with.
    EXPECT_FLOAT_EQ(CVLabelFontRegistry::findFont("cjk")->getFace()->getSizeScale(), 1.25f);
    EXPECT_FLOAT_EQ(CVLabelFontRegistry::findFont("cjk")->getFace()->getAscenderScale(), 0.75f);
    EXPECT_FLOAT_EQ(face->getSizeScale(), 1);
    EXPECT_EQ(CVLabelFontRegistry::findFont("unknown"), nullptr);

    // Registering an alias again replaces it; copies taken before keep the old font.
    CVLabelFontMap copy = CVLabelFontRegistry::copyFonts();
    ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(kMono, 0, kiln::Size(256, 256), 1, 1, nullptr), 1);
    EXPECT_EQ(CVLabelFontRegistry::findFont("default")->fontFile, kMono);
    EXPECT_EQ(copy.at("default")->fontFile, kSans);
    CVLabelFontRegistry::clearFonts();
    EXPECT_EQ(CVLabelFontRegistry::findFont("default"), nullptr);
    EXPECT_EQ(copy.at("default")->fontFile, kSans);
}

TEST_F(FontRegistry, MissingOrCorruptFilesRegisterNothing)
{
    brimvale::test::TempDir dir;
    const std::string corrupt = (dir.path() / "broken.ttf").string();
    std::ofstream(corrupt) << "OTTO this is not a font at all";
    EXPECT_EQ(CVLabelFontRegistry::registerDefaultFont(corrupt, 0, kiln::Size(256, 256), 1, 1, nullptr), 0);
    EXPECT_EQ(CVLabelFontRegistry::registerFont(
                  "x", "/nonexistent/font.ttf", 0, kiln::Size(256, 256), 1, 1, nullptr),
        0);
    EXPECT_EQ(CVLabelFontRegistry::findFont("default"), nullptr);
    EXPECT_EQ(CVLabelFontRegistry::findFont("x"), nullptr);
}

TEST_F(FontRegistry, GlyphCoverageIsLearnedAndCJKIsMissing)
{
    ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(kSans, 0, kiln::Size(256, 256), 1, 1, nullptr), 1);
    auto font = CVLabelFontRegistry::findFont("default");
    EXPECT_TRUE(font->canDraw(U"Hello\nworld"));
    EXPECT_EQ(font->knownGlyphs.count(U'H'), 1u);
    EXPECT_FALSE(font->canDraw(U"Hi \u732B")) << "DejaVu has no CJK ideographs";
    EXPECT_EQ(font->knownGlyphs.count(U'i'), 0u) << "a failed text teaches nothing";
    EXPECT_TRUE(font->canDraw(U"\n"));
    CVLabelFontConfig empty;
    EXPECT_FALSE(empty.canDraw(U"a")) << "without a face nothing new is drawable";
}

TEST_F(FontRegistry, NumericTexts)
{
    struct Case {
        std::u32string text;
        bool numeric;
    };
    const Case cases[] = {
        { U"12,345", true },
        { U"5x", true },
        { U"12a", false },
        { U"", false },
        { U" 99%  ", true },
        { U"-3.5K", true },
        { U"1\u4E07", true },
        { U"3\uCC9C", true },
        { U"100\u767E", true },
        { U"1\u5343", false },
        { U"1:30 / 2M", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVLabelFontRegistry::isNumericText(c.text), c.numeric) << c.text.size();
}

class CVLabel : public ::testing::Test {
protected:
    void TearDown() override { CVLabelStyles::clearLabelStyles(); }
};

TEST_F(CVLabel, StrokeWidthsResolve)
{
    struct Case {
        bool smallVisible;
        float smallWidth;
        bool largeVisible;
        float largeWidth;
        bool expectSmallVisible;
        float expectSmall;
        bool expectLargeVisible;
        float expectLarge;
    };
    const Case cases[] = {
        { true, 0, false, 0, true, 1, false, 0 },
        { true, 0, true, 0, true, 1, true, 2 },
        { false, 0, true, 0, true, 2, false, 0 }, // a lone large stroke acts as the small one
        { true, 5, true, 3, true, 3, true, 5 }, // the wider one is the large one
        { true, 2, true, 6, true, 2, true, 6 },
        { false, 0, false, 0, false, 0, false, 0 },
    };
    for (const Case& c : cases) {
        CVLabelTextStyle style;
        style.smallStroke.visible = c.smallVisible;
        style.smallStroke.width = c.smallWidth;
        style.largeStroke.visible = c.largeVisible;
        style.largeStroke.width = c.largeWidth;
        const CVLabelTextStyle resolved = CVLabelStyles::resolveStrokeWidths(style);
        EXPECT_EQ(resolved.smallStroke.visible, c.expectSmallVisible);
        EXPECT_EQ(resolved.smallStroke.width, c.expectSmall);
        EXPECT_EQ(resolved.largeStroke.visible, c.expectLargeVisible);
        EXPECT_EQ(resolved.largeStroke.width, c.expectLarge);
    }
}

TEST_F(CVLabel, StylesByNameWithTheDefaultForUnknownNames)
{
    EXPECT_FALSE(CVLabelStyles::hasLabelStyle("title"));
    const CVLabelStyle& fallback = CVLabelStyles::getLabelStyle("title");
    EXPECT_EQ(fallback.textColour, kiln::Color4B::WHITE);
    EXPECT_EQ(fallback.fontSize, 0);
    EXPECT_FALSE(fallback.textStyle.gradient.enabled);
    EXPECT_EQ(&fallback, &CVLabelStyles::getLabelStyle("other")) << "one shared default";

    CVLabelStyle title;
    title.fontAlias = "numeric";
    title.fontSize = 30;
    CVLabelStyles::registerLabelStyle("title", title);
    title.fontSize = 40;
    CVLabelStyles::registerLabelStyle("title", title);
    EXPECT_TRUE(CVLabelStyles::hasLabelStyle("title"));
    EXPECT_EQ(CVLabelStyles::getLabelStyle("title").fontSize, 40);
    EXPECT_EQ(CVLabelStyles::getLabelStyle("title").fontAlias, "numeric");
}

TEST_F(CVLabel, GreyKeepsAlpha)
{
    EXPECT_EQ(CVLabelStyles::grey(kiln::Color4B(255, 0, 0, 40)), kiln::Color4B(76, 76, 76, 40));
    EXPECT_EQ(CVLabelStyles::grey(kiln::Color4B(255, 255, 255, 255)), kiln::Color4B(255, 255, 255, 255));
    EXPECT_EQ(CVLabelStyles::grey(kiln::Color4B(0, 0, 100, 0)), kiln::Color4B(11, 11, 11, 0));
}

} // namespace
} // namespace ostrel::label_test
