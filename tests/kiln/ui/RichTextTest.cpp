// Rich text: colour strings, word and character wrapping, the no-wrap content size,
// images and custom nodes, appending parses and malformed markup, on a running director
// with system fonts.
#include "kiln/ui/RichText.h"

#include "WidgetTestSupport.h"
#include "kiln/2d/Label.h"
#include "kiln/ui/ListenerComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ui::RichElementCustomNode;
using ui::RichElementImage;
using ui::RichElementNewLine;
using ui::RichElementText;

const char* const FACE = "DejaVu Sans";

class RichTextFixture : public UiTest {
protected:
    RichElementText* text(const std::string& content, float size = 20)
    {
        return RichElementText::create(0, Color3B::WHITE, 255, content, FACE, size, 0, "");
    }
    float widthOf(const std::string& content, float size = 20)
    {
        return Label::createWithSystemFont(content, FACE, size)->getContentSize().width;
    }
    ui::RichText* wrapping(float width, float height = 200)
    {
        ui::RichText* richText = ui::RichText::create();
        richText->ignoreContentAdaptWithSize(false);
        richText->setContentSize(Size(width, height));
        return richText;
    }
    // The laid-out text renderers, in order.
    static std::vector<Label*> labels(ui::RichText* richText)
    {
        std::vector<Label*> out;
        for (Node* child : richText->getProtectedChildren()) {
            if (auto* label = dynamic_cast<Label*>(child))
                out.push_back(label);
        }
        return out;
    }
    static Node* blank(float width, float height)
    {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }
};
using RichText = RichTextFixture;

TEST_F(RichText, ColourStringsByLength)
{
    const struct {
        const char* text;
        Color3B expected;
    } cases[] = {
        { "#f0a", Color3B(255, 0, 170) },
        { "#ff0000", Color3B(255, 0, 0) },
        { "#ff000080", Color3B(255, 0, 0) },
        { "#12345678", Color3B(0x12, 0x34, 0x56) },
        { "red", Color3B::WHITE },
        { "", Color3B::WHITE },
        { "#ff00", Color3B::WHITE },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::RichText::color3BWithString(c.text), c.expected) << c.text;
}

TEST_F(RichText, WordWrapBreaksAfterTheSpace)
{
    const float first = widthOf("word1 ");
    ui::RichText* richText = wrapping(first + 4);
    richText->pushBackElement(text("word1 word2"));
    richText->formatText();

    const auto placed = labels(richText);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->getString(), "word1 ");
    EXPECT_EQ(placed[1]->getString(), "word2");
    EXPECT_FLOAT_EQ(placed[1]->getPositionX(), 0);
    EXPECT_LT(placed[1]->getPositionY(), placed[0]->getPositionY());
    EXPECT_EQ(richText->getContentSize(), Size(first + 4, 200));
}

TEST_F(RichText, UnbreakableWordMovesWholeAndOverflowsAFreshLine)
{
    ui::RichText* richText = wrapping(widthOf("abcdefgh") / 2);
    richText->pushBackElement(text("ab"));
    richText->pushBackElement(text("abcdefgh"));
    richText->formatText();

    const auto placed = labels(richText);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->getString(), "ab");
    EXPECT_EQ(placed[1]->getString(), "abcdefgh");
    EXPECT_FLOAT_EQ(placed[1]->getPositionX(), 0);
    EXPECT_LT(placed[1]->getPositionY(), placed[0]->getPositionY());
}

TEST_F(RichText, CharacterWrapEndsWhenOneCharacterIsWiderThanTheLine)
{
    ui::RichText* richText = wrapping(3);
    richText->setWrapMode(ui::RichText::WRAP_PER_CHAR);
    richText->pushBackElement(text("WWW", 30));
    richText->formatText();

    const auto placed = labels(richText);
    ASSERT_EQ(placed.size(), 3u);
    for (Label* label : placed)
        EXPECT_EQ(label->getString(), "W");
}

TEST_F(RichText, CharacterWrapFillsTheLine)
{
    const float width = widthOf("abcd") + 1;
    ui::RichText* richText = wrapping(width);
    richText->setWrapMode(ui::RichText::WRAP_PER_CHAR);
    richText->pushBackElement(text("abcdefgh"));
    richText->formatText();

    const auto placed = labels(richText);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->getString(), "abcd");
    EXPECT_EQ(placed[1]->getString(), "efgh");
}

TEST_F(RichText, NoWrapWidthIsTheSumOfAllLines)
{
    ui::RichText* richText = ui::RichText::create();
    richText->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, blank(100, 10)));
    richText->pushBackElement(RichElementNewLine::create(0, Color3B::WHITE, 255));
    richText->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, blank(50, 20)));
    richText->formatText();

    EXPECT_EQ(richText->getContentSize(), Size(150, 30));
    const auto& children = richText->getProtectedChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.at(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(children.at(1)->getPosition(), Vec2(0, -10));
}

TEST_F(RichText, WrapModeStacksLinesWithVerticalSpace)
{
    ui::RichText* richText = wrapping(120, 100);
    richText->setVerticalSpace(5);
    richText->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, blank(100, 10)));
    richText->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, blank(50, 20)));
    richText->formatText();

    const auto& children = richText->getProtectedChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.at(0)->getPosition(), Vec2(0, 85));
    EXPECT_EQ(children.at(1)->getPosition(), Vec2(0, 60));
    EXPECT_EQ(richText->getContentSize(), Size(120, 100));
}

TEST_F(RichText, ImagesScaleAndOnlySizedImagesAreLinks)
{
    write("gem.png", solidPng(20, 10, 255, 0, 0));
    ui::RichText* richText = ui::RichText::create();
    auto* natural = RichElementImage::create(0, Color3B::WHITE, 255, "gem.png", "http://a.example/");
    auto* sized = RichElementImage::create(0, Color3B::WHITE, 255, "gem.png", "http://b.example/");
    sized->setWidth(40);
    richText->pushBackElement(natural);
    richText->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "missing.png"));
    richText->pushBackElement(sized);
    richText->formatText();

    const auto& children = richText->getProtectedChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.at(0)->getComponent(ui::ListenerComponent::COMPONENT_NAME), nullptr);
    EXPECT_EQ(children.at(1)->getContentSize(), Size(40, 10));
    EXPECT_FLOAT_EQ(children.at(1)->getScaleX(), 2);
    auto* link = dynamic_cast<ui::ListenerComponent*>(
        children.at(1)->getComponent(ui::ListenerComponent::COMPONENT_NAME));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getUrl(), "http://b.example/");
    EXPECT_EQ(richText->getContentSize(), Size(60, 10));
}

TEST_F(RichText, LayoutRunsOnVisitAndRebuildsAfterChanges)
{
    Scene* scene = runPlainScene();
    ui::RichText* richText = ui::RichText::create();
    scene->addChild(richText);
    richText->pushBackElement(text("one"));
    frame(0);
    EXPECT_EQ(labels(richText).size(), 1u);
    richText->pushBackElement(text("two"));
    frame(0);
    EXPECT_EQ(labels(richText).size(), 2u);
    EXPECT_FLOAT_EQ(richText->getContentSize().width, widthOf("one") + widthOf("two"));
}

TEST_F(RichText, ParseAppendsAndMalformedMarkupKeepsWhatWasRead)
{
    ui::RichText* richText = ui::RichText::create();
    ASSERT_TRUE(richText->parseXML("first"));
    ASSERT_TRUE(richText->parseXML("second<br/>third"));
    ASSERT_EQ(richText->getElements().size(), 4u);
    EXPECT_EQ(static_cast<RichElementText*>(richText->getElements().at(0))->_text, "first");
    EXPECT_EQ(static_cast<RichElementText*>(richText->getElements().at(3))->_text, "third");

    const char* const malformed[]
        = { "<b>open", "a & b", "1 < 2", "<b></i>", "\xff\xfe<b>x</b>", "</font><b>" };
    for (const char* markup : malformed) {
        ui::RichText* other = ui::RichText::create();
        other->parseXML(markup);
        other->formatText();
    }
    EXPECT_FALSE(ui::RichText::create()->parseXML("<b>open"));
    EXPECT_EQ(ui::RichText::createWithXML("<b>open"), nullptr);

    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<b>";
    deep += "x";
    for (int i = 0; i < 10000; ++i)
        deep += "</b>";
    ui::RichText* nested = ui::RichText::create();
    nested->parseXML(deep);
    nested->formatText();
}

TEST_F(RichText, OpenUrlUsesTheHandler)
{
    ui::RichText* richText = ui::RichText::create();
    std::vector<std::string> opened;
    richText->setOpenUrlHandler([&opened](const std::string& url) { opened.push_back(url); });
    richText->openUrl("https://brimvale.example/news");
    EXPECT_EQ(opened, std::vector<std::string> { "https://brimvale.example/news" });
}

} // namespace
} // namespace kiln::test
