// Rich text nodes of layout files read through the framework's registered loaders: the
// older label properties become the rich text's size, wrapping, defaults and text.

#include "../label/FrameworkLayoutFixture.h"

#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/richtext/CVRichElement.h"
#include "ostrel/richtext/CVRichText.h"
#include "ostrel/richtext/CVRichTextLoader.h"
#include "ostrel/view/ViewHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::richtext_test {
namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::kilnbuilder::klbi::kIntegerLabeled;
using kiln::kilnbuilder::klbi::kText;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiField;
using test::KlbiNode;

const Color3B kPalette[] = { Color3B(10, 20, 30), Color3B(200, 0, 0), Color3B(0, 0, 200) };

class CVRichText : public test::FrameworkLayoutFixture {
protected:
    void SetUp() override
    {
        FrameworkLayoutFixture::SetUp();
        setUpFramework(kPalette, std::size(kPalette));
        ASSERT_EQ(
            CVLabelFontRegistry::registerFont("Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                0, kiln::Size(512, 512), 1, 1, nullptr),
            1);
    }

    ostrel::CVRichText* richText(const std::string& name)
    {
        return dynamic_cast<ostrel::CVRichText*>(helper.getNodeByName(name));
    }
    static std::vector<CVRichElementText*> texts(ostrel::CVRichText* node)
    {
        std::vector<CVRichElementText*> out;
        for (kiln::ui::RichElement* element : node->getElements()) {
            if (auto* text = dynamic_cast<CVRichElementText*>(element))
                out.push_back(text);
        }
        return out;
    }

    ViewHelper helper;
};

TEST_F(CVRichText, LoaderBuildsFromOlderLabelProperties)
{
    auto* library = kiln::kilnbuilder::NodeLoaderLibrary::getInstance();
    auto* loader = dynamic_cast<CVRichTextLoader*>(library->getNodeLoader("CVRichText"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getMode(), 0) << "rich texts do not clip margins";
    EXPECT_FLOAT_EQ(loader->getDefaultLineSpacingPercent(), 1);

    LocalizationTable::defaultInstance().set("offer", "Buy <font color='#ff0000'>now</font>", "");
    CVLabelStyle title;
    title.fontAlias = "Mono";
    title.textStyle.largeStroke.visible = true;
    CVLabelStyles::registerLabelStyle("title", title);

    KlbiNode wrapped = record("CVRichText", 1, 2, "wrapped");
    wrapped.properties.push_back(KlbiBuilder::string("localizationKey", "offer"));
    wrapped.properties.push_back(KlbiBuilder::raw(kText, "string", { KlbiField::s("not used with a key") }));
    wrapped.properties.push_back(KlbiBuilder::integer("textSize", 20));
    wrapped.properties.push_back(KlbiBuilder::string("fontAlias", "Mono"));
    wrapped.properties.push_back(KlbiBuilder::integer("smallStrokeColor", 1));
    wrapped.properties.push_back(KlbiBuilder::integer("smallStrokeWidth", 2));
    wrapped.properties.push_back(KlbiBuilder::check("shadowActive", true));
    wrapped.properties.push_back(KlbiBuilder::integer("shadowOffset", 3));
    wrapped.properties.push_back(KlbiBuilder::integer("upperColor", 2));
    wrapped.properties.push_back(
        KlbiBuilder::raw(kIntegerLabeled, "horizontalAlignment", { KlbiField::i(1) }));
    wrapped.properties.push_back(
        KlbiBuilder::raw(kiln::kilnbuilder::klbi::kByte, "opacity", { KlbiField::y(200) }));
    wrapped.properties.push_back(KlbiBuilder::floating("width", 150));
    wrapped.properties.push_back(KlbiBuilder::floating("lineSpacingPercent", 0.8));

    KlbiNode fitted = record("CVRichText", 2, 2, "fitted");
    fitted.properties.push_back(KlbiBuilder::raw(kText, "string", { KlbiField::s("a  wide  text") }));
    fitted.properties.push_back(KlbiBuilder::string("labelType", "title"));
    fitted.properties.push_back(KlbiBuilder::string("fontAlias", "ignored with a style"));
    fitted.properties.push_back(KlbiBuilder::integer("textSize", 30));
    fitted.properties.push_back(KlbiBuilder::floating("width", 40));
    fitted.properties.push_back(KlbiBuilder::check("adjustSizeToFit", true));

    KlbiNode plain = record("CVRichText", 3, 2, "plain");
    plain.properties.push_back(KlbiBuilder::raw(kText, "string", { KlbiField::s("x") }));

    KlbiDocument doc;
    doc.root = record("KLNode");
    doc.root.children = { wrapped, fitted, plain };
    writeLayout("RichTexts", doc);
    ASSERT_NE(helper.loadLayout(nullptr, "RichTexts", kiln::Size(320, 240)), nullptr);

    // A width wraps at it; the text is the key's localised markup.
    ostrel::CVRichText* w = richText("wrapped");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getSourceText(), "Buy <font color='#ff0000'>now</font>");
    EXPECT_FLOAT_EQ(w->getFontSize(), 20);
    EXPECT_FALSE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getFixedSize(), kiln::Size(150, 0));
    EXPECT_EQ(w->getDefaultFontAlias(), "Mono");
    EXPECT_EQ(w->getOpacity(), 200);
    EXPECT_EQ(w->getHorizontalAlignment(), 1);
    EXPECT_FLOAT_EQ(w->getLineSpacing(), 0.8f);
    EXPECT_FLOAT_EQ(w->getShrinkWidth(), 0);
    const CVLabelTextStyle& style = w->getDefaultTextStyle();
    EXPECT_TRUE(style.smallStroke.visible);
    EXPECT_EQ(style.smallStroke.colour, Color4B(200, 0, 0, 255));
    EXPECT_FLOAT_EQ(style.smallStroke.width, 2);
    EXPECT_FLOAT_EQ(style.smallStroke.offsetY, -3) << "the shadow draws the strokes below";
    EXPECT_FLOAT_EQ(style.largeStroke.offsetY, -3);
    EXPECT_FALSE(style.largeStroke.visible);
    EXPECT_TRUE(style.gradient.enabled);
    EXPECT_EQ(style.gradient.top, Color3B(0, 0, 200));
    const std::vector<CVRichElementText*> runs = texts(w);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->_text, "Buy ");
    EXPECT_EQ(runs[1]->textColor, Color4B(255, 0, 0, 255));
    for (CVRichElementText* run : runs) {
        EXPECT_EQ(run->fontAlias, "Mono");
        EXPECT_FLOAT_EQ(run->_fontSize, 20);
        EXPECT_FLOAT_EQ(run->textStyle.smallStroke.offsetY, -3);
        EXPECT_TRUE(run->textStyle.gradient.enabled);
    }
    w->formatText();
    for (kiln::Node* renderer : w->getContainer()->getProtectedChildren()) {
        auto* label = dynamic_cast<CVLabel*>(renderer);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontAlias(), "Mono");
        EXPECT_EQ(label->getDimensions(), kiln::Size(150, 0));
    }

    // A label style replaces the alias and strokes; fitting lays out one line shrunk to
    // the width.
    ostrel::CVRichText* f = richText("fitted");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getDefaultStyleName(), "title");
    EXPECT_EQ(f->getDefaultFontAlias(), "");
    EXPECT_TRUE(f->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(f->getShrinkWidth(), 40);
    const std::vector<CVRichElementText*> fittedRuns = texts(f);
    ASSERT_EQ(fittedRuns.size(), 1u);
    EXPECT_EQ(fittedRuns[0]->_text, "a  wide  text");
    EXPECT_EQ(fittedRuns[0]->fontAlias, "Mono");
    EXPECT_TRUE(fittedRuns[0]->textStyle.largeStroke.visible);
    f->formatText();
    const auto& fittedRenderers = f->getContainer()->getProtectedChildren();
    ASSERT_EQ(fittedRenderers.size(), 1u);
    auto* fittedLabel = dynamic_cast<CVLabel*>(fittedRenderers.at(0));
    ASSERT_NE(fittedLabel, nullptr);
    EXPECT_EQ(fittedLabel->getOverflow(), kiln::OverflowMode::SHRINK);
    EXPECT_FALSE(fittedLabel->isWrapEnabled());
    // At size 30 the text is several times wider than 40; it is fitted into it.
    EXPECT_GT(f->getContentSize().width, 0);
    EXPECT_LE(f->getContentSize().width * f->getContainer()->getScale(), 40);

    // Without a width the text stays on one line at the older node's size 1.
    ostrel::CVRichText* p = richText("plain");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isIgnoreContentAdaptWithSize());
    EXPECT_FLOAT_EQ(p->getFontSize(), 1);
    EXPECT_EQ(p->getDefaultFontAlias(), "");
    EXPECT_FALSE(p->getDefaultTextStyle().smallStroke.visible);
    ASSERT_EQ(texts(p).size(), 1u);
}

} // namespace
} // namespace ostrel::richtext_test
