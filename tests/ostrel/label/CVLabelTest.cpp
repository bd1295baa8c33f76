// The framework label on a running director with real DejaVu faces: font choice by alias
// and for numeric texts, the system-font fall-back for a CJK character and the way back,
// strokes, gradient and grey-scale, font sizes and scales, line settings, and what the
// distance-field passes put on screen.

#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/label/LabelTestSupport.h"

#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"

#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/renderer/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The fixture is named after the suite; its own namespace keeps it apart from the label.
namespace ostrel::label_test {
namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::Color4F;
using kiln::test::kDejaVuSans;

const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const std::string kCat = "\xE7\x8C\xAB"; // U+732B, which DejaVu lacks

class CVLabel : public kiln::test::GlDirectorFixture {
protected:
    using Label = ostrel::CVLabel;

    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        ASSERT_EQ(
            CVLabelFontRegistry::registerDefaultFont(kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr), 1);
        ASSERT_EQ(
            CVLabelFontRegistry::registerNumericFont(kDejaVuMono, 0, kiln::Size(256, 256), 1, 1, nullptr), 1);
    }
    void TearDown() override
    {
        drainPool();
        CVLabelFontRegistry::clearFonts();
        CVLabelStyles::clearLabelStyles();
        GlDirectorFixture::TearDown();
    }

    static std::shared_ptr<CVLabelFontConfig> font(const std::string& alias)
    {
        return CVLabelFontRegistry::findFont(alias);
    }

    // The vertex colours of the first glyph quad.
    static kiln::V3F_C4B_T2F_Quad firstQuad(Label* label)
    {
        label->getContentSize();
        kiln::TextureAtlas* atlas = label->getBatchNodes().at(0)->getTextureAtlas();
        return atlas->getQuads()[0];
    }
};

TEST_F(CVLabel, FontsByAliasAndForNumericTexts)
{
    ASSERT_EQ(
        CVLabelFontRegistry::registerFont("mono", kDejaVuMono, 1, kiln::Size(256, 256), 1, 1, nullptr), 1);
    struct Case {
        std::string text;
        std::string alias;
        std::string expectedAlias;
    };
    const Case cases[] = {
        { "12,345", "default", "numeric" },
        { "5x", "mono", "numeric" },
        { "12a", "default", "default" },
        { "Hello", "mono", "mono" },
        { "Hello", "unknown", "default" },
    };
    for (const Case& c : cases) {
        Label* label = Label::create(c.text, Color4B::WHITE, 36, c.alias);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getCurrentFont(), font(c.expectedAlias)) << c.text << " / " << c.alias;
        EXPECT_EQ(label->getKind(), Label::kKindDistanceField);
        EXPECT_EQ(label->getFontAtlas(), font(c.expectedAlias)->atlas) << "the font's shared atlas";
        EXPECT_EQ(label->getTrueTypeSpec().fontFilePath, font(c.expectedAlias)->fontFile);
        EXPECT_TRUE(label->getTrueTypeSpec().distanceFieldEnabled);
        EXPECT_FLOAT_EQ(label->getFontScale(), 2.0f) << "36 points from the 18-point atlas";
        EXPECT_FLOAT_EQ(label->getInverseFontScale(), 0.5f);
        EXPECT_GT(label->getContentSize().width, 0);
    }

    // A font's line-break setting reaches its labels unless the label set its own.
    Label* mono = Label::create("Hello", Color4B::WHITE, 20, "mono");
    EXPECT_TRUE(mono->isLineBreakWithoutSpace());
    mono->setFontAlias("default");
    EXPECT_FALSE(mono->isLineBreakWithoutSpace());
    mono->setLineBreakWithoutSpace(true);
    mono->setFontAlias("mono");
    mono->setFontAlias("default");
    EXPECT_TRUE(mono->isLineBreakWithoutSpace()) << "the label's own setting stays";
}

TEST_F(CVLabel, UndrawableTextFallsBackToTheSystemFontAndBack)
{
    kiln::Scene* scene = runPlainScene();
    CVLabelStyle style;
    style.textStyle.smallStroke = CVLabelStroke { Color4B(0, 255, 0, 255), 2, 0, 0, true };
    CVLabelStyles::registerLabelStyle("outlined", style);
    Label* label = Label::createWithStyle("Hello", 24, "outlined");
    scene->addChild(label);
    frame(0.016f);
    ASSERT_EQ(label->getKind(), Label::kKindDistanceField);
    const float ttfWidth = label->getContentSize().width;

    label->setString("Hi " + kCat);
    EXPECT_EQ(label->getKind(), Label::kKindSystemFont);
    EXPECT_EQ(label->getLabelType(), kiln::LabelKind::SYSTEM_TEXT);
    EXPECT_EQ(label->getSystemFontName(), kDejaVuSans) << "the font file names the system font";
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24);
    EXPECT_FLOAT_EQ(label->getFontScale(), 1);
    EXPECT_TRUE(label->isStyleDirty());
    frame(0.016f);
    EXPECT_FALSE(label->isStyleDirty()) << "strokes and gradient are applied again";
    EXPECT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getOutlineSize(), 4) << "system text strokes twice as wide";
    EXPECT_EQ(font("default")->knownGlyphs.count(U'i'), 0u) << "a failed text teaches the font nothing";

    label->setString("Hello");
    EXPECT_EQ(label->getKind(), Label::kKindDistanceField);
    EXPECT_TRUE(label->isStyleDirty());
    frame(0.016f);
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getFontAtlas(), font("default")->atlas);
    EXPECT_FLOAT_EQ(label->getContentSize().width, ttfWidth);
    EXPECT_EQ(label->getLabelEffectType(), kiln::TextEffect::OUTLINE);
    EXPECT_FLOAT_EQ(label->getTrueTypeSpec().fontSize, 24);

    // A label made while no "default" exists has no font at all: system text, no name.
    CVLabelFontRegistry::clearFonts();
    Label* orphan = Label::create("abc", Color4B::WHITE, 20, "default");
    EXPECT_EQ(orphan->getKind(), Label::kKindSystemFont);
    EXPECT_EQ(orphan->getSystemFontName(), "");
    EXPECT_EQ(label->getCurrentFont()->fontFile, kDejaVuSans) << "existing labels keep their copy";
}

TEST_F(CVLabel, StrokeWidthsAndTheirShaderValues)
{
    Label* single = Label::createWithStroke("Ab", Color4B::WHITE, 18, Color4B(255, 0, 0, 255), 0);
    EXPECT_TRUE(single->getTextStyle().smallStroke.visible);
    EXPECT_EQ(single->getTextStyle().smallStroke.width, 1) << "a visible stroke of width 0 draws as 1";
    EXPECT_EQ(single->getLabelEffectType(), kiln::TextEffect::OUTLINE);
    single->getContentSize();
    EXPECT_FLOAT_EQ(single->getSmallStrokeFeather().x, 0.5f - 0.5f * 1 * 0.25f / 4);
    EXPECT_FLOAT_EQ(single->getTextFeather().x, 0.5f);
    EXPECT_FLOAT_EQ(single->getEdgeWidth(), 0.25f / 6);

    // The wider of two strokes is the large one; widths above 4 draw like 4.
    Label* both = Label::createWithStrokes(
        "Ab", Color4B::WHITE, 36, Color4B(0, 0, 255, 255), 9, Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(both->getTextStyle().smallStroke.width, 2);
    EXPECT_EQ(both->getTextStyle().largeStroke.width, 9);
    both->getContentSize();
    EXPECT_FLOAT_EQ(both->getLargeStrokeFeather().x, 0.5f - 0.5f * 4 * 0.25f / 4);
    EXPECT_FLOAT_EQ(both->getEdgeWidth(), 0.25f / 12);
    EXPECT_EQ(both->getEffectColor(), Color4F(1, 0, 0, 1));
    EXPECT_EQ(both->getLargeStrokeColour(), Color4F(0, 0, 1, 1));

    // Stroke colours follow the displayed colour and the grey-scale switch.
    both->setColor(Color3B(0, 0, 128));
    both->getContentSize();
    EXPECT_NEAR(both->getLargeStrokeColour().b, 128 / 255.0f, 1e-6);
    both->setGrayscale(true);
    both->setColor(Color3B::WHITE);
    EXPECT_NEAR(both->getEffectColor().r, 76 / 255.0f, 1e-6);
    EXPECT_NEAR(both->getEffectColor().g, 76 / 255.0f, 1e-6);

    // An offset stroke samples the atlas that many atlas pixels away.
    CVLabelTextStyle shadowed = both->getTextStyle();
    shadowed.smallStroke.offsetY = -3;
    shadowed.largeStroke.visible = false;
    both->setTextStyle(shadowed);
    both->setString("Ab c");
    both->getContentSize();
    EXPECT_FLOAT_EQ(both->getSmallStrokeOffsetFactor().y, -3.0f / 512);

    CVLabelTextStyle none;
    both->setTextStyle(none);
    EXPECT_EQ(both->getLabelEffectType(), kiln::TextEffect::NONE);
}

TEST_F(CVLabel, GradientAndGreyTakeOverTheTextColour)
{
    Label* label = Label::create("Hey", Color4B(10, 20, 30, 255), 30);
    label->setTextColor(Color4B(200, 100, 0, 255));
    EXPECT_EQ(label->getTextColor(), Color4B(200, 100, 0, 255));

    CVLabelGradient gradient;
    gradient.top = Color3B(255, 0, 0);
    gradient.bottom = Color3B(0, 0, 255);
    gradient.enabled = true;
    label->setGradient(gradient);
    label->setTextColor(Color4B(0, 255, 0, 255));
    EXPECT_EQ(label->getTextColor(), Color4B(200, 100, 0, 255)) << "no visible effect under the gradient";
    EXPECT_EQ(label->getRequestedTextColor(), Color4B(0, 255, 0, 255));
    kiln::V3F_C4B_T2F_Quad quad = firstQuad(label);
    EXPECT_EQ(quad.tl.colors, Color4B(255, 0, 0, 255));
    EXPECT_EQ(quad.tr.colors, Color4B(255, 0, 0, 255));
    EXPECT_EQ(quad.bl.colors, Color4B(0, 0, 255, 255));
    EXPECT_EQ(quad.br.colors, Color4B(0, 0, 255, 255));

    label->setGrayscale(true);
    label->setOpacity(255);
    label->setColor(Color3B::WHITE);
    label->setGradient(gradient);
    quad = firstQuad(label);
    EXPECT_EQ(quad.tl.colors, Color4B(76, 76, 76, 255));
    EXPECT_EQ(quad.bl.colors, Color4B(29, 29, 29, 255));

    gradient.enabled = false;
    label->setGradient(gradient);
    EXPECT_EQ(label->getTextColor(), Color4B(149, 149, 149, 255)) << "the grey of the colour asked for";
    label->setGrayscale(false);
    EXPECT_EQ(label->getTextColor(), Color4B(0, 255, 0, 255));
    quad = firstQuad(label);
    EXPECT_EQ(quad.tl.colors, Color4B::WHITE);
}

TEST_F(CVLabel, FontSizesStylesAndLineSpacing)
{
    Label* label = Label::create("Two\nlines", Color4B::WHITE, 18);
    const float lineHeight = label->getLineHeight();
    const float height = label->getContentSize().height;
    EXPECT_FALSE(label->isContentDirty());
    label->setFontSize(18);
    EXPECT_FALSE(label->isContentDirty()) << "the same size changes nothing";
    label->setFontSize(36);
    EXPECT_FLOAT_EQ(label->getFontScale(), 2);
    EXPECT_NEAR(label->getContentSize().height, 2 * height, 1.0f);
    EXPECT_NEAR(label->getLineHeight(), 2 * lineHeight, 1e-3);

    label->setLineSpacingPercent(1.5f);
    EXPECT_NEAR(label->getLineSpacing(), 0.5f * lineHeight * 2, 1e-3);
    EXPECT_GT(label->getContentSize().height, 2 * height + 10);

    // A size set before the first text waits for the font.
    Label* early = Label::create();
    early->setFontSize(27);
    early->setString("x y");
    EXPECT_FLOAT_EQ(early->getTrueTypeSpec().fontSize, 27);
    EXPECT_FLOAT_EQ(early->getFontScale(), 1.5f);

    // Styles by name: registered ones apply, unknown names give the default style.
    CVLabelStyle title;
    title.fontAlias = "numeric";
    title.textColour = Color4B(1, 2, 3, 255);
    title.fontSize = 45;
    title.italics = true;
    title.underline = true;
    CVLabelStyles::registerLabelStyle("title", title);
    Label* styled = Label::createWithStyle("Title", 20, "title");
    EXPECT_EQ(styled->getFontAlias(), "numeric");
    EXPECT_EQ(styled->getCurrentFont(), font("numeric"));
    EXPECT_FLOAT_EQ(styled->getFontSize(), 45);
    EXPECT_EQ(styled->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_FLOAT_EQ(styled->getRotationSkewX(), 12);
    EXPECT_NE(styled->getUnderlineNode(), nullptr);
    styled->setStyle("no such style");
    EXPECT_EQ(styled->getFontAlias(), "");
    EXPECT_EQ(styled->getCurrentFont(), font("default")) << "an empty alias is not registered";
    EXPECT_EQ(styled->getTextColor(), Color4B::WHITE);
    EXPECT_FLOAT_EQ(styled->getFontSize(), 45) << "a style size of 0 keeps the label's";
    EXPECT_FLOAT_EQ(styled->getRotationSkewX(), 0);
    EXPECT_EQ(styled->getUnderlineNode(), nullptr);

    label->setClipMargins(true);
    EXPECT_TRUE(label->getClipMargins());
}

// Pixels of the window, read back after a frame, that pass `test`: how many, and their
// mean row (rows count from the bottom).
struct Pixels {
    int count = 0;
    double meanRow = 0;
};

template <typename Test> Pixels pixelsWhere(Test test)
{
    std::vector<unsigned char> rgba(320 * 240 * 4);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Pixels found;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * 320 + x) * 4];
            if (test(p[0], p[1], p[2])) {
                ++found.count;
                found.meanRow += y;
            }
        }
    }
    if (found.count > 0)
        found.meanRow /= found.count;
    return found;
}

Pixels pixelsNear(const Color3B& colour)
{
    return pixelsWhere([&](int r, int g, int b) {
        return std::abs(r - colour.r) < 40 && std::abs(g - colour.g) < 40 && std::abs(b - colour.b) < 40;
    });
}

TEST_F(CVLabel, DistanceFieldPassesDrawStrokesAndGradient)
{
    kiln::Scene* scene = runPlainScene();
    Label* label = Label::createWithStroke("HHH", Color4B::WHITE, 60, Color4B(0, 255, 0, 255), 3);
    label->setPosition(160, 120);
    scene->addChild(label);
    frame(0.016f);
    const Pixels white = pixelsNear(Color3B(255, 255, 255));
    EXPECT_GT(white.count, 200) << "the text pass";
    EXPECT_GT(pixelsNear(Color3B(0, 255, 0)).count, 50) << "the stroke pass";

    // A stroke 6 atlas pixels below the text: the green lies lower than the white.
    CVLabelTextStyle shadow = label->getTextStyle();
    shadow.smallStroke.offsetY = -6;
    label->setTextStyle(shadow);
    label->setString("HHH ");
    frame(0.016f);
    const Pixels shifted = pixelsNear(Color3B(0, 255, 0));
    EXPECT_GT(shifted.count, 50);
    EXPECT_LT(shifted.meanRow, white.meanRow - 3);

    CVLabelTextStyle gradient;
    gradient.gradient = CVLabelGradient { Color3B(255, 0, 0), Color3B(0, 0, 255), true, false };
    label->setTextStyle(gradient);
    frame(0.016f);
    EXPECT_EQ(pixelsNear(Color3B(0, 255, 0)).count, 0) << "no stroke any more";
    const Pixels red = pixelsWhere([](int r, int g, int b) { return r > 60 && r > b + 60 && g < 20; });
    const Pixels blue = pixelsWhere([](int r, int g, int b) { return b > 60 && b > r + 60 && g < 20; });
    EXPECT_GT(red.count, 20);
    EXPECT_GT(blue.count, 20);
    EXPECT_GT(red.meanRow, blue.meanRow + 10) << "red on top, blue below";
}

} // namespace
} // namespace ostrel::label_test
