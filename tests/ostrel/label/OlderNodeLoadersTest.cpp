// Older label nodes read from layout files through the framework's registered loaders:
// palette colours, stroke and shadow rules, styles by name, localisation keys, sizes
// and fitting, and unknown properties handed to the base handlers.

#include "FrameworkLayoutFixture.h"

#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelLoaderFromDeprecatedCVLabel.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/view/ViewHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::label_test {
namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::kilnbuilder::klbi::kColor3;
using kiln::kilnbuilder::klbi::kIntegerLabeled;
using kiln::kilnbuilder::klbi::kText;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiField;
using test::KlbiNode;
using test::KlbiProperty;

const Color3B kPalette[] = { Color3B(10, 20, 30), Color3B(200, 0, 0), Color3B(0, 0, 200), Color3B(0, 90, 0) };

class OlderNodeLoaders : public test::FrameworkLayoutFixture {
protected:
    void SetUp() override
    {
        FrameworkLayoutFixture::SetUp();
        setUpFramework(kPalette, std::size(kPalette));
    }

    static KlbiProperty text(const std::string& value)
    {
        return KlbiBuilder::raw(kText, "string", { KlbiField::s(value) });
    }
    static KlbiProperty colour3(const std::string& name, int r, int g, int b)
    {
        return KlbiBuilder::raw(kColor3, name, { KlbiField::y(r), KlbiField::y(g), KlbiField::y(b) });
    }

    // Reads a layout whose root holds the given nodes and returns the named labels.
    CVLabel* label(const std::string& name) { return dynamic_cast<CVLabel*>(helper.getNodeByName(name)); }
    void load(const std::vector<KlbiNode>& nodes)
    {
        KlbiDocument doc;
        doc.root = record("KLNode");
        doc.root.children = nodes;
        writeLayout("Labels", doc);
        ASSERT_NE(helper.loadLayout(nullptr, "Labels", kiln::Size(320, 240)), nullptr);
    }

    ViewHelper helper;
};

TEST_F(OlderNodeLoaders, LabelsFromLayout)
{
    LocalizationTable::defaultInstance().set("greeting", "Hello there", "");

    KlbiNode plain = record("CVLabel", 1, 2, "plain");
    plain.properties.push_back(text("Plain"));

    KlbiNode styled = record("BVLabel", 2, 2, "styled");
    styled.properties.push_back(KlbiBuilder::string("localizationKey", "greeting"));
    styled.properties.push_back(text("ignored when a key is set"));
    styled.properties.push_back(KlbiBuilder::integer("textSize", 30));
    styled.properties.push_back(KlbiBuilder::integer("smallStrokeColor", 1));
    styled.properties.push_back(KlbiBuilder::integer("largeStrokeColor", 2));
    styled.properties.push_back(KlbiBuilder::integer("largeStrokeWidth", 3));
    styled.properties.push_back(KlbiBuilder::check("shadowActive", true));
    styled.properties.push_back(KlbiBuilder::integer("shadowOffset", 3));
    styled.properties.push_back(KlbiBuilder::integer("upperColor", 1));
    styled.properties.push_back(KlbiBuilder::integer("downColor", 99));
    styled.properties.push_back(
        KlbiBuilder::raw(kIntegerLabeled, "horizontalAlignment", { KlbiField::i(2) }));
    styled.properties.push_back(
        KlbiBuilder::raw(kiln::kilnbuilder::klbi::kByte, "opacity", { KlbiField::y(128) }));
    styled.properties.push_back(KlbiBuilder::floating("width", 150));
    styled.properties.push_back(KlbiBuilder::floating("adjustHeight", 60));
    styled.properties.push_back(KlbiBuilder::floating("lineSpacingPercent", 1.25));
    styled.properties.push_back(KlbiBuilder::check("adjustSizeToFit", true));
    styled.properties.push_back(KlbiBuilder::check("tightenContentSize", false));
    styled.properties.push_back(KlbiBuilder::integer("minFontSize", 8));
    styled.properties.push_back(colour3("color", 1, 2, 3));

    KlbiNode colours = record("CVLabel", 3, 2, "colours");
    colours.properties.push_back(text("Colours"));
    colours.properties.push_back(KlbiBuilder::check("textColorUse", false));
    colours.properties.push_back(KlbiBuilder::integer("textColor", 1));
    colours.properties.push_back(KlbiBuilder::integer("smallStrokeColor", 3));
    colours.properties.push_back(KlbiBuilder::integer("smallStrokeWidth", 0));
    colours.properties.push_back(KlbiBuilder::check("bogusFlag", true));

    KlbiNode second = record("CVLabel", 4, 2, "second");
    second.properties.push_back(KlbiBuilder::check("textColorUse", false));
    second.properties.push_back(KlbiBuilder::integer("textColor", 1));
    second.properties.push_back(KlbiBuilder::integer("textColor", 2));
    second.properties.push_back(KlbiBuilder::raw(kIntegerLabeled, "bogusLabeled", { KlbiField::i(1) }));

    testing::internal::CaptureStdout();
    load({ plain, styled, colours, second });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Unexpected property: 'bogusLabeled'!\n"), std::string::npos) << out;

    // A node without "textSize" ends at size 1; mode 1 clips margins and wraps.
    CVLabel* p = label("plain");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getString(), "Plain");
    EXPECT_FLOAT_EQ(p->getFontSize(), 1);
    EXPECT_EQ(p->getKind(), CVLabel::kKindDistanceField);
    EXPECT_EQ(p->getTextColor(), Color4B::WHITE);
    EXPECT_TRUE(p->getClipMargins());
    EXPECT_FLOAT_EQ(p->getLineSpacingPercent(), 1);
    EXPECT_EQ(p->getOverflow(), kiln::OverflowMode::SHRINK);
    EXPECT_TRUE(p->isWrapEnabled());
    EXPECT_FALSE(p->getTextStyle().smallStroke.visible);
    EXPECT_FALSE(p->getTextStyle().gradient.enabled);

    CVLabel* s = label("styled");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getString(), "Hello there") << "the key resolves through the localisation table";
    EXPECT_FLOAT_EQ(s->getFontSize(), 30);
    const CVLabelTextStyle& style = s->getTextStyle();
    EXPECT_EQ(style.smallStroke.colour, Color4B(200, 0, 0, 255));
    EXPECT_EQ(style.smallStroke.width, 1);
    EXPECT_EQ(style.largeStroke.colour, Color4B(0, 0, 200, 255));
    EXPECT_EQ(style.largeStroke.width, 3);
    // The shadow: both strokes 3 points below the text.
    EXPECT_EQ(style.smallStroke.offsetY, -3);
    EXPECT_EQ(style.largeStroke.offsetY, -3);
    EXPECT_EQ(style.smallStroke.offsetX, 0);
    s->getContentSize();
    EXPECT_FLOAT_EQ(s->getSmallStrokeOffsetFactor().y, -3.0f / 512);
    EXPECT_TRUE(style.gradient.enabled);
    EXPECT_EQ(style.gradient.top, Color3B(200, 0, 0));
    EXPECT_EQ(style.gradient.bottom, Color3B::WHITE) << "an index outside the palette is white";
    EXPECT_EQ(s->getHorizontalAlignment(), kiln::HorizontalTextAlign::RIGHT);
    EXPECT_EQ(s->getOpacity(), 128);
    EXPECT_EQ(s->getDimensions(), kiln::Size(150, 60));
    EXPECT_FLOAT_EQ(s->getLineSpacingPercent(), 1.25f);
    EXPECT_FALSE(s->isWrapEnabled()) << "fitting shrinks on one line";
    EXPECT_FALSE(s->getClipMargins());
    EXPECT_EQ(s->getTextColor(), Color4B(1, 2, 3, 255)) << "\"color\" is the text colour";

    // "textColorUse" false skips one text colour; the stroke of width 0 draws as 1.
    CVLabel* c = label("colours");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTextColor(), Color4B::WHITE);
    EXPECT_EQ(c->getTextStyle().smallStroke.colour, Color4B(0, 90, 0, 255));
    EXPECT_EQ(c->getTextStyle().smallStroke.width, 1);

    // The next "textColor" of the node applies.
    CVLabel* t = label("second");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTextColor(), Color4B(0, 0, 200, 255));
    EXPECT_EQ(t->getString(), "");
}

TEST_F(OlderNodeLoaders, LabelTypesPalettesAndTheSharedLoader)
{
    auto* library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();
    auto* loader = dynamic_cast<CVLabelLoaderFromDeprecatedCVLabel*>(library->getNodeLoader("CVLabel"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(library->getNodeLoader("BVLabel"), loader) << "one loader for both names";
    EXPECT_EQ(loader->getMode(), 1);
    EXPECT_FLOAT_EQ(loader->getDefaultLineSpacingPercent(), 1);

    CVLabelStyle title;
    title.textColour = Color4B(9, 8, 7, 255);
    title.textStyle.gradient.enabled = true;
    title.fontSize = 40;
    CVLabelStyles::registerLabelStyle("title", title);

    KlbiNode named = record("CVLabel", 1, 2, "named");
    named.properties.push_back(text("Title"));
    named.properties.push_back(KlbiBuilder::string("labelType", "title"));
    named.properties.push_back(KlbiBuilder::integer("smallStrokeColor", 1));
    named.properties.push_back(KlbiBuilder::integer("textSize", 20));
    KlbiNode unknown = record("CVLabel", 2, 2, "unknown");
    unknown.properties.push_back(text("Other"));
    unknown.properties.push_back(KlbiBuilder::string("labelType", "no such style"));
    unknown.properties.push_back(KlbiBuilder::integer("textColor", 2));
    unknown.properties.push_back(KlbiBuilder::integer("textSize", 16));

    // Without a palette every palette colour is white.
    setLayoutColourPalette(nullptr, 0);
    KlbiNode unpaletted = record("CVLabel", 3, 2, "unpaletted");
    unpaletted.properties.push_back(text("White"));
    unpaletted.properties.push_back(KlbiBuilder::integer("textColor", 1));
    load({ named, unknown, unpaletted });

    CVLabel* n = label("named");
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->getTextStyle().gradient.enabled) << "the registered style wins";
    EXPECT_FALSE(n->getTextStyle().smallStroke.visible) << "the node's own strokes are not used";
    EXPECT_EQ(n->getRequestedTextColor(), Color4B(9, 8, 7, 255));
    EXPECT_FLOAT_EQ(n->getFontSize(), 20) << "the node's size comes after the style's";

    CVLabel* u = label("unknown");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getTextColor(), Color4B::WHITE) << "an unknown style gives the default style";
    EXPECT_FALSE(u->getTextStyle().gradient.enabled);
    EXPECT_FLOAT_EQ(u->getFontSize(), 16);
    EXPECT_EQ(label("unpaletted")->getTextColor(), Color4B::WHITE);
    EXPECT_EQ(getLayoutPaletteColour(0), Color3B::WHITE);
}

} // namespace
} // namespace ostrel::label_test
