// Rich text markup: the formatting stack (sizes, colours, flags, effects), links,
// images and line breaks, unknown and replaced tags.
#include "kiln/ui/MyXMLVisitor.h"
#include "kiln/ui/RichText.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ui::RichElement;
using ui::RichElementImage;
using ui::RichElementText;

class RichMarkupFixture : public UiTest {
protected:
    // The elements of `markup` read by a fresh rich text.
    std::vector<RichElement*> parse(const std::string& markup)
    {
        ui::RichText* richText = ui::RichText::create();
        EXPECT_TRUE(richText->parseXML(markup)) << markup;
        return std::vector<RichElement*>(richText->getElements().begin(), richText->getElements().end());
    }
    RichElementText* onlyText(const std::string& markup)
    {
        const auto elements = parse(markup);
        EXPECT_EQ(elements.size(), 1u) << markup;
        if (elements.size() != 1 || !elements[0]->equalType(RichElement::Type::TEXT))
            return nullptr;
        return static_cast<RichElementText*>(elements[0]);
    }
};
using RichMarkup = RichMarkupFixture;

TEST_F(RichMarkup, PlainTextTakesTheWidgetDefaults)
{
    RichElementText* text = onlyText("hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_text, "hello");
    EXPECT_EQ(text->_fontName, "Verdana");
    EXPECT_FLOAT_EQ(text->_fontSize, 12);
    EXPECT_EQ(text->getColor(), Color3B::WHITE);
    EXPECT_EQ(text->getOpacity(), 255);
    EXPECT_EQ(text->_flags, 0u);
}

TEST_F(RichMarkup, FontSizesNest)
{
    const struct {
        const char* markup;
        float size;
    } cases[] = {
        { "<font size=\"20\"><small>x</small></font>", 16 },
        { "<font size=\"20\"><small><big>x</big></small></font>", 20 },
        { "<font size=\"20\"><font>x</font></font>", 20 },
        { "<font size=\"20\"><font face=\"Other\">x</font></font>", 20 },
        // Sizes that do not convert (or are below one) are held at one.
        { "<font size=\"huge\">x</font>", 1 },
        { "<font size=\"-4\">x</font>", 1 },
    };
    for (const auto& c : cases) {
        RichElementText* text = onlyText(c.markup);
        ASSERT_NE(text, nullptr) << c.markup;
        EXPECT_FLOAT_EQ(text->_fontSize, c.size) << c.markup;
    }
}

TEST_F(RichMarkup, FlagsAndColoursFollowTheStack)
{
    const struct {
        const char* markup;
        uint32_t flags;
        Color3B color;
    } cases[] = {
        { "<i><b>x</b></i>", RichElementText::ITALICS_FLAG | RichElementText::BOLD_FLAG, Color3B::WHITE },
        { "<u>x</u>", RichElementText::UNDERLINE_FLAG, Color3B::WHITE },
        { "<del>x</del>", RichElementText::STRIKETHROUGH_FLAG, Color3B::WHITE },
        { "<font color=\"#ff0000\"><font color=\"#00ff00\">x</font></font>", 0, Color3B(0, 255, 0) },
        { "<a href=\"https://brimvale.example/\">x</a>", RichElementText::URL_FLAG, Color3B(0, 0, 255) },
        { "<a>x</a>", 0, Color3B::WHITE },
        { "<outline color=\"#f00\" size=\"2\">x</outline>", RichElementText::OUTLINE_FLAG, Color3B::WHITE },
        { "<glow color=\"#0f0\">x</glow>", RichElementText::GLOW_FLAG, Color3B::WHITE },
        { "<unknown>x</unknown>", 0, Color3B::WHITE },
    };
    for (const auto& c : cases) {
        RichElementText* text = onlyText(c.markup);
        ASSERT_NE(text, nullptr) << c.markup;
        EXPECT_EQ(text->_flags, c.flags) << c.markup;
        EXPECT_EQ(text->getColor(), c.color) << c.markup;
    }
    RichElementText* link = onlyText("<a href=\"https://brimvale.example/\">x</a>");
    EXPECT_EQ(link->_url, "https://brimvale.example/");
    RichElementText* outline = onlyText("<outline color=\"#f00\" size=\"2\">x</outline>");
    EXPECT_EQ(outline->_outlineColor, Color3B(255, 0, 0));
    EXPECT_EQ(outline->_outlineSize, 2);
}

TEST_F(RichMarkup, ShadowOffsetNeedsBothParts)
{
    RichElementText* none = onlyText("x");
    EXPECT_EQ(none->_flags & RichElementText::SHADOW_FLAG, 0u);
    EXPECT_EQ(none->_shadowOffset, Size(2.0f, -2.0f));

    RichElementText* half = onlyText("<shadow offsetWidth=\"5\">x</shadow>");
    EXPECT_EQ(half->_flags, RichElementText::SHADOW_FLAG);
    EXPECT_EQ(half->_shadowOffset, Size(0, 0));

    RichElementText* full = onlyText(
        "<shadow color=\"#102030\" offsetWidth=\"3\" offsetHeight=\"-4\" blurRadius=\"2\">x</shadow>");
    EXPECT_EQ(full->_shadowColor, Color3B(0x10, 0x20, 0x30));
    EXPECT_EQ(full->_shadowOffset, Size(3, -4));
    EXPECT_EQ(full->_shadowBlurRadius, 2);
}

TEST_F(RichMarkup, ImagesAndBreaksTakeTheEnclosingStyle)
{
    const auto elements = parse("<font color=\"#00ff00\"><a href=\"https://x.example/\">"
                                "<img src=\"gem.png\" width=\"50\"/><img/><img src=\"\"/></a><br/></font>");
    ASSERT_EQ(elements.size(), 2u);
    ASSERT_TRUE(elements[0]->equalType(RichElement::Type::IMAGE));
    auto* image = static_cast<RichElementImage*>(elements[0]);
    EXPECT_EQ(image->_filePath, "gem.png");
    EXPECT_EQ(image->_width, 50);
    EXPECT_EQ(image->_height, -1);
    EXPECT_EQ(image->_url, "https://x.example/");
    EXPECT_EQ(image->getColor(), Color3B(0, 0, 255));
    ASSERT_TRUE(elements[1]->equalType(RichElement::Type::NEWLINE));
    EXPECT_EQ(elements[1]->getColor(), Color3B(0, 255, 0));
}

TEST_F(RichMarkup, AnchorDefaultsStyleLinks)
{
    ui::RichText* richText = ui::RichText::create();
    richText->setAnchorFontColor("#ff8800");
    ValueMap defaults;
    defaults[ui::RichText::KEY_ANCHOR_TEXT_BOLD] = Value(true);
    defaults[ui::RichText::KEY_ANCHOR_TEXT_LINE] = Value(ui::RichText::VALUE_TEXT_LINE_UNDER);
    defaults[ui::RichText::KEY_ANCHOR_TEXT_STYLE] = Value(ui::RichText::VALUE_TEXT_STYLE_GLOW);
    defaults[ui::RichText::KEY_ANCHOR_TEXT_GLOW_COLOR] = Value("#0000ff");
    richText->setDefaults(defaults);
    ASSERT_TRUE(richText->parseXML("<a href=\"https://x.example/\">x</a>"));
    ASSERT_EQ(richText->getElements().size(), 1u);
    auto* text = static_cast<RichElementText*>(richText->getElements().at(0));
    EXPECT_EQ(text->getColor(), Color3B(255, 136, 0));
    EXPECT_EQ(text->_flags,
        RichElementText::BOLD_FLAG | RichElementText::UNDERLINE_FLAG | RichElementText::URL_FLAG
            | RichElementText::GLOW_FLAG);
    EXPECT_EQ(text->_glowColor, Color3B(0, 0, 255));
}

TEST_F(RichMarkup, EscapedPlayerTextStaysText)
{
    const std::string name = "<a href='javascript:x'>Bob & \"co\"</a><br/>";
    RichElementText* text = onlyText("<b>" + ui::RichText::escapeMarkupText(name) + "</b>");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_text, name);
    EXPECT_EQ(text->_flags, RichElementText::BOLD_FLAG);
}

TEST_F(RichMarkup, RegisteredTagsReplaceEarlierOnes)
{
    auto sized = [](float size) {
        return [size](const ValueMap&) {
            ValueMap map;
            map[ui::RichText::KEY_FONT_SIZE] = Value(size);
            return std::make_pair(map, static_cast<RichElement*>(nullptr));
        };
    };
    ui::RichText::setTagDescription("markuptest-huge", true, sized(30));
    ui::RichText::setTagDescription("markuptest-huge", true, sized(40));
    const auto elements = parse("<markuptest-huge>x</markuptest-huge>y");
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<RichElementText*>(elements[0])->_fontSize, 40);
    EXPECT_FLOAT_EQ(static_cast<RichElementText*>(elements[1])->_fontSize, 12);
}

} // namespace
} // namespace kiln::test
