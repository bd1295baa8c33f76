// Text widgets: the defaults, font kinds and glow, fitting to a set size, press zoom,
// bitmap-font and character-map texts, refused character maps and cloning.
#include "kiln/ui/Text.h"
#include "WidgetTestSupport.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/Label.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/ui/TextAtlas.h"
#include "kiln/ui/TextBMFont.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kiln::test {
namespace {

using ui::Text;
using ui::TextAtlas;
using ui::TextBMFont;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kFonts = FONT_FIXTURE_DIR;

class UiText : public UiTest { };

TEST_F(UiText, NewTextIsALabelInThonburiAtTen)
{
    Text* text = Text::create();
    EXPECT_EQ(text->getDescription(), "Label");
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(text->getFontSize(), 10.0f);
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);

    // The system font name resolves to an installed face and the text gets a size.
    text->setString("Dragons");
    EXPECT_GT(text->getContentSize().width, 0.0f);
    EXPECT_EQ(text->getContentSize(), text->getLabelRenderer()->getContentSize());
}

TEST_F(UiText, GlowNeedsAFontFile)
{
    Text* text = Text::create("Glow", "Thonburi", 20);
    text->enableGlow(Color4B(255, 0, 0, 255));
    EXPECT_NE(text->getLabelRenderer()->getLabelEffectType(), TextEffect::GLOW);

    text->setFontName(kSans);
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getTrueTypeSpec().fontSize, 20.0f);
    text->enableGlow(Color4B(255, 0, 0, 255));
    EXPECT_EQ(text->getLabelRenderer()->getLabelEffectType(), TextEffect::GLOW);

    text->setFontSize(30);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getTrueTypeSpec().fontSize, 30.0f);
    text->setFontName("Thonburi");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
}

TEST_F(UiText, FittedLabelScalesToTheSizeAndZoomsWhilePressed)
{
    Scene* scene = runPlainScene();
    Text* text = Text::create("Tap", kSans, 20);
    text->setPosition(100, 100);
    text->setTouchEnabled(true);
    text->setTouchScaleChangeEnabled(true);
    scene->addChild(text);
    frame(0.016f);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), 1.0f);
    const Size natural = text->getContentSize();

    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(natural.width * 2, natural.height));
    frame(0.016f);
    const float fitted = text->getLabelRenderer()->getScaleX();
    EXPECT_GT(fitted, 0.0f);
    EXPECT_EQ(text->getLabelRenderer()->getPosition(), Vec2(natural.width, natural.height / 2));

    press(100, 100);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), fitted + 0.5f);
    lift(100, 100);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), fitted);
}

TEST_F(UiText, SameStringTwiceDoesNotRefit)
{
    Scene* scene = runPlainScene();
    Text* text = Text::create("Same", kSans, 20);
    scene->addChild(text);
    frame(0.016f);
    text->getLabelRenderer()->setScale(3.0f); // would be reset by a refit
    text->setString("Same");
    frame(0.016f);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), 3.0f);
    text->setString("Other");
    frame(0.016f);
    EXPECT_FLOAT_EQ(text->getLabelRenderer()->getScaleX(), 1.0f);
}

TEST_F(UiText, BitmapFontTextKeepsItsFontOnAnEmptyName)
{
    TextBMFont* text = TextBMFont::create("AV", kFonts + "/dejavu.fnt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDescription(), "TextBMFont");
    EXPECT_EQ(text->getLabelRenderer()->getLabelType(), LabelKind::BITMAP_FONT);
    const Size size = text->getContentSize();
    EXPECT_GT(size.width, 0.0f);

    text->setFntFile("");
    EXPECT_EQ(text->getFntFile(), kFonts + "/dejavu.fnt");
    EXPECT_EQ(text->getLabelRenderer()->getLabelType(), LabelKind::BITMAP_FONT);

    auto* made = dynamic_cast<TextBMFont*>(ObjectFactory::getInstance()->createObject("TextBMFont"));
    ASSERT_NE(made, nullptr);
    auto* copy = dynamic_cast<TextBMFont*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "AV");
    EXPECT_EQ(copy->getFntFile(), text->getFntFile());
    EXPECT_EQ(copy->getContentSize(), size);
}

TEST_F(UiText, AtlasTextMapsCharactersFromTheStartCharacter)
{
    TextAtlas* text = TextAtlas::create("0110", kFonts + "/charmap.png", 16, 16, "0");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDescription(), "TextAtlas");
    FontAtlas* atlas = text->getLabelRenderer()->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    GlyphRecord zero;
    GlyphRecord one;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'0', zero));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'1', one));
    EXPECT_FLOAT_EQ(zero.u, 0.0f) << "the first cell";
    EXPECT_FLOAT_EQ(one.u, 16.0f) << "the second cell";
    EXPECT_EQ(text->getContentSize(), Size(64, 16));

    auto* copy = dynamic_cast<TextAtlas*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "0110");
    EXPECT_EQ(copy->getContentSize(), Size(64, 16));
}

TEST_F(UiText, AtlasTextRefusesCellsThatDoNotFit)
{
    TextAtlas* text = TextAtlas::create("12", kFonts + "/charmap.png", 16, 16, "0");
    ASSERT_NE(text, nullptr);
    struct Case {
        int width;
        int height;
        std::string file;
    };
    for (const Case& c : { Case { 0, 16, kFonts + "/charmap.png" }, Case { 16, 0, kFonts + "/charmap.png" },
             Case { 512, 16, kFonts + "/charmap.png" }, Case { 16, 128, kFonts + "/charmap.png" },
             Case { 16, 16, "" }, Case { 16, 16, "missing.png" } }) {
        EXPECT_FALSE(text->setProperty("99", c.file, c.width, c.height, "0")) << c.width << "x" << c.height;
        EXPECT_EQ(text->getString(), "12") << "the old text stays";
        EXPECT_EQ(text->getContentSize(), Size(32, 16));
    }
}

TEST_F(UiText, CloneCopiesFontColourAlignmentAndEffects)
{
    Text* model = Text::create("Copy me", kSans, 18);
    model->setTextColor(Color4B(10, 20, 30, 255));
    model->setTextHorizontalAlignment(HorizontalTextAlign::RIGHT);
    model->setTextVerticalAlignment(VerticalTextAlign::BOTTOM);
    model->enableOutline(Color4B(0, 0, 255, 255), 2);
    model->enableShadow(Color4B::BLACK, Size(3, -3), 1);
    model->setTouchScaleChangeEnabled(true);

    auto* copy = dynamic_cast<Text*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "Copy me");
    EXPECT_EQ(copy->getType(), Text::Type::TTF);
    EXPECT_FLOAT_EQ(copy->getFontSize(), 18.0f);
    EXPECT_EQ(copy->getTextColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(copy->getTextHorizontalAlignment(), HorizontalTextAlign::RIGHT);
    EXPECT_EQ(copy->getTextVerticalAlignment(), VerticalTextAlign::BOTTOM);
    EXPECT_EQ(copy->getLabelRenderer()->getLabelEffectType(), TextEffect::OUTLINE);
    EXPECT_EQ(copy->getLabelRenderer()->getOutlineSize(), 2);
    EXPECT_TRUE(copy->getLabelRenderer()->isShadowEnabled());
    EXPECT_EQ(copy->getLabelRenderer()->getShadowOffset(), Size(3, -3));
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());
    EXPECT_EQ(copy->getContentSize(), model->getContentSize());
}

} // namespace
} // namespace kiln::test
