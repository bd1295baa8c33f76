// Framework rich text markup: kept blanks, injected defaults, multiplied colours,
// opacity, caller nodes by index and the three kinds of image source.
#include "ostrel/richtext/CVRichText.h"

#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteSheetTestSupport.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/label/LabelTestSupport.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/richtext/CVRichElement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::Color4B;
using kiln::Node;
using kiln::ui::RichElement;
using ostrel::CVRichElementCustomNode;
using ostrel::CVRichElementImage;
using ostrel::CVRichElementText;

class CVRichTextFixture : public kiln::test::GlDirectorFixture {
protected:
    void TearDown() override
    {
        ostrel::CVLabelStyles::clearLabelStyles();
        ostrel::CVLabelFontRegistry::clearFonts();
        GlDirectorFixture::TearDown();
    }
    static std::vector<RichElement*> elements(ostrel::CVRichText* richText)
    {
        return std::vector<RichElement*>(richText->getElements().begin(), richText->getElements().end());
    }
    static CVRichElementText* onlyText(ostrel::CVRichText* richText)
    {
        const auto list = elements(richText);
        EXPECT_EQ(list.size(), 1u);
        return list.size() == 1 ? dynamic_cast<CVRichElementText*>(list[0]) : nullptr;
    }
};
using CVRichText = CVRichTextFixture;

TEST_F(CVRichText, BlanksSurviveAndColoursMultiply)
{
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    ASSERT_TRUE(richText->setText("a  b"));
    CVRichElementText* text = onlyText(richText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_text, "a  b");
    EXPECT_EQ(richText->getSourceText(), "a  b");

    ASSERT_TRUE(richText->setText("<font color='#FF0000'><font color='#808080'>x</font></font>"));
    text = onlyText(richText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textColor, Color4B(128, 0, 0, 255));
    EXPECT_EQ(text->getColor(), kiln::Color3B(128, 0, 0));

    ASSERT_TRUE(richText->setText("<font opacity='100' color='#00ff0080'>y</font>"));
    text = onlyText(richText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getOpacity(), 100);
    EXPECT_EQ(text->textColor, Color4B(0, 255, 0, 128));
}

TEST_F(CVRichText, StylesAndCustomNodes)
{
    ostrel::CVLabelStyle title;
    title.fontAlias = "TitleFont";
    title.textColour = Color4B(255, 0, 0, 255);
    title.textStyle.largeStroke.visible = true;
    title.textStyle.largeStroke.width = 3;
    ostrel::CVLabelStyles::registerLabelStyle("title", title);

    // Without a style name the alias, italics and text style are injected.
    ostrel::CVRichText* plain = ostrel::CVRichText::create();
    plain->setDefaultFontAlias("Body");
    plain->setDefaultItalic(true);
    ostrel::CVLabelTextStyle style;
    style.smallStroke.visible = true;
    style.smallStroke.colour = Color4B(1, 2, 3, 4);
    style.smallStroke.width = 2;
    style.smallStroke.offsetY = -1;
    style.gradient.enabled = true;
    style.gradient.top = kiln::Color3B(10, 20, 30);
    plain->setDefaultTextStyle(style);
    ASSERT_TRUE(plain->setText("x"));
    CVRichElementText* text = onlyText(plain);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontAlias, "Body");
    EXPECT_EQ(text->_flags, kiln::ui::RichElementText::ITALICS_FLAG);
    EXPECT_TRUE(text->textStyle.smallStroke.visible);
    EXPECT_EQ(text->textStyle.smallStroke.colour, Color4B(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(text->textStyle.smallStroke.width, 2);
    EXPECT_FLOAT_EQ(text->textStyle.smallStroke.offsetY, -1);
    EXPECT_TRUE(text->textStyle.gradient.enabled);
    EXPECT_EQ(text->textStyle.gradient.top, kiln::Color3B(10, 20, 30));

    // A default style name replaces them all.
    plain->setDefaultStyleName("title");
    ASSERT_TRUE(plain->setText("x"));
    text = onlyText(plain);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontAlias, "TitleFont");
    EXPECT_EQ(text->_flags, 0u);
    EXPECT_FALSE(text->textStyle.smallStroke.visible);
    EXPECT_TRUE(text->textStyle.largeStroke.visible);
    EXPECT_FLOAT_EQ(text->textStyle.largeStroke.width, 3);
    EXPECT_EQ(text->textColor, Color4B(255, 0, 0, 255));

    // Caller nodes by index, each once; a negative index takes the first left.
    Node* first = Node::create();
    Node* second = Node::create();
    ostrel::CVRichText* nodes = ostrel::CVRichText::create();
    ASSERT_TRUE(nodes->setText(
        "<customNode index='1' offsetX='3'/><customNode index='1'/><customNode index='5'/><customNode/>",
        { first, second }));
    const auto list = elements(nodes);
    ASSERT_EQ(list.size(), 2u);
    auto* taken = dynamic_cast<CVRichElementCustomNode*>(list[0]);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->_customNode, second);
    EXPECT_EQ(taken->offset, kiln::Vec2(3, 0));
    EXPECT_EQ(second->getTag(), ostrel::CVRichText::CUSTOM_NODE_RENDERER_TAG);
    EXPECT_EQ(static_cast<CVRichElementCustomNode*>(list[1])->_customNode, first);

    // The nodes are laid out inside the container.
    first->setContentSize(kiln::Size(10, 10));
    second->setContentSize(kiln::Size(20, 10));
    nodes->formatText();
    EXPECT_EQ(nodes->getContainer()->getProtectedChildren().size(), 2u);
    EXPECT_EQ(second->getParent(), nodes->getContainer());
}

TEST_F(CVRichText, ImagesNeedASource)
{
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    ASSERT_TRUE(
        richText->setText("<img srcUrl='https://cdn.example/gem.png'/><img/>"
                          "<img spriteFrameName='gem' width='10' offsetY='2' adaptSizeToText='false'/>"));
    const auto list = elements(richText);
    ASSERT_EQ(list.size(), 2u);
    auto* download = dynamic_cast<CVRichElementImage*>(list[0]);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->srcUrl, "https://cdn.example/gem.png");
    EXPECT_TRUE(download->adaptSizeToText);
    EXPECT_FLOAT_EQ(download->activityIndicatorScale, 0.5f);
    auto* frame = dynamic_cast<CVRichElementImage*>(list[1]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->spriteFrameName, "gem");
    EXPECT_EQ(frame->_width, 10);
    EXPECT_EQ(frame->_height, -1);
    EXPECT_FALSE(frame->adaptSizeToText);
    EXPECT_EQ(frame->offset, kiln::Vec2(0, 2));

    // Engine rich text parsed afterwards gets the engine's own tags back.
    kiln::ui::RichText* engine = kiln::ui::RichText::create();
    ASSERT_TRUE(engine->parseXML("<customNode/><img src='a.png'/>"));
    ASSERT_EQ(engine->getElements().size(), 1u);
    EXPECT_EQ(dynamic_cast<CVRichElementImage*>(engine->getElements().at(0)), nullptr);
}

TEST_F(CVRichText, LinksUseTheOwnersHandler)
{
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    std::vector<std::string> opened;
    richText->setOpenUrlHandler([&opened](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(richText->setText("<a href='https://brimvale.example/'>go</a>"));
    CVRichElementText* text = onlyText(richText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->_url, "https://brimvale.example/");
    EXPECT_EQ(text->_flags, kiln::ui::RichElementText::URL_FLAG);
    richText->openUrl(text->_url);
    EXPECT_EQ(opened, std::vector<std::string> { "https://brimvale.example/" });
}

} // namespace

namespace {

using CVRichTextLayout = CVRichTextFixture;

Node* block(float width, float height)
{
    Node* node = Node::create();
    node->setContentSize(kiln::Size(width, height));
    return node;
}

TEST_F(CVRichTextLayout, CentringShrinkAndLineSpacing)
{
    Node* narrow = block(120, 10);
    Node* wide = block(200, 10);
    ostrel::CVRichText* centred = ostrel::CVRichText::create();
    centred->ignoreContentAdaptWithSize(false);
    centred->setContentSize(kiln::Size(200, 100));
    centred->setHorizontalAlignment(1);
    ASSERT_TRUE(centred->setText("<customNode/><br/><customNode/>", { narrow, wide }));
    centred->formatText();
    EXPECT_FLOAT_EQ(narrow->getPositionX(), 40);
    EXPECT_FLOAT_EQ(wide->getPositionX(), 0);

    Node* long_ = block(250, 10);
    ostrel::CVRichText* shrunk = ostrel::CVRichText::create();
    shrunk->setShrinkWidth(100);
    ASSERT_TRUE(shrunk->setText("<customNode/>", { long_ }));
    shrunk->formatText();
    EXPECT_FLOAT_EQ(shrunk->getContainer()->getScale(), 0.4f);
    EXPECT_FLOAT_EQ(shrunk->getContentSize().width, 100);

    Node* a = block(10, 20);
    Node* b = block(10, 30);
    Node* c = block(10, 10);
    ostrel::CVRichText* spaced = ostrel::CVRichText::create();
    spaced->setLineSpacing(0.8f);
    ASSERT_TRUE(
        spaced->setText("<customNode/><br/><customNode/><br/><customNode offsetX='5'/>", { a, b, c }));
    spaced->formatText();
    // Lines at 0, -20 and -50 move up by 0, 4 and 10, then sit on the bottom edge.
    EXPECT_FLOAT_EQ(a->getPositionY(), 40);
    EXPECT_FLOAT_EQ(b->getPositionY(), 24);
    EXPECT_FLOAT_EQ(c->getPositionY(), 0);
    EXPECT_FLOAT_EQ(c->getPositionX(), 5);
    EXPECT_EQ(spaced->getContentSize(), kiln::Size(15, 60));
}

} // namespace

namespace {

TEST_F(CVRichTextLayout, FileImagesAreSizedTaggedAndGreyed)
{
    brimvale::test::TempDir dir;
    kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
    brimvale::test::writeFile(dir.path() / "gem.png", kiln::test::solidPng(20, 10, 255, 0, 0));

    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    richText->setGrayscale(true);
    ASSERT_TRUE(
        richText->setText("<img src='missing.png'/><img src='gem.png' width='40' adaptSizeToText='false'/>"));
    richText->formatText();
    const auto& renderers = richText->getContainer()->getProtectedChildren();
    ASSERT_EQ(renderers.size(), 1u);
    kiln::Node* image = renderers.at(0);
    EXPECT_EQ(image->getTag(), ostrel::CVRichText::IMAGE_RENDERER_TAG);
    EXPECT_EQ(image->getContentSize(), kiln::Size(40, 20));
    EXPECT_FLOAT_EQ(image->getScaleX(), 1);
    EXPECT_EQ(image->getGLProgram(), kiln::GLProgramCache::getInstance()->getGLProgram("CVShaderGrayScale"));
}

} // namespace

namespace {

TEST_F(CVRichTextLayout, ImagesFollowTheTallestTextFont)
{
    brimvale::test::TempDir dir;
    kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
    brimvale::test::writeFile(dir.path() / "gem.png", kiln::test::solidPng(20, 10, 255, 0, 0));

    // No text run has a registered font: pictures keep their own size and place.
    ostrel::CVRichText* bare = ostrel::CVRichText::create();
    ASSERT_TRUE(bare->setText("<img src='gem.png'/>"));
    bare->formatText();
    ASSERT_EQ(bare->getContainer()->getProtectedChildren().size(), 1u);
    kiln::Node* own = bare->getContainer()->getProtectedChildren().at(0);
    EXPECT_FLOAT_EQ(static_cast<ostrel::CVRichElementImage*>(bare->getElements().at(0))->textHeight,
        ostrel::CVRichText::kNoTextHeight);
    EXPECT_EQ(own->getContentSize(), kiln::Size(20, 10));
    EXPECT_FLOAT_EQ(own->getPositionY(), 0);

    // The face's second adjustment 1.5 at size 360 over the atlas size 18 gives a text
    // height of 30: the picture is 24 high and sits 3 above the line's bottom. The
    // run in another font has the smaller metric (400 / 18) and does not count.
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerDefaultFont(
                  kiln::test::kDejaVuSans, 0, kiln::Size(256, 256), 1.5f, 1.5f, nullptr),
        1);
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerFont(
                  "Other", kiln::test::kDejaVuSans, 0, kiln::Size(256, 256), 1.0f, 1.0f, nullptr),
        1);
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    richText->ignoreContentAdaptWithSize(true);
    ASSERT_TRUE(richText->setText("<font size='360'>x</font><font fontAlias='Other' size='400'>y</font>"
                                  "<img src='gem.png'/>"));
    richText->formatText();
    const auto& renderers = richText->getContainer()->getProtectedChildren();
    ASSERT_EQ(renderers.size(), 3u);
    kiln::Node* image
        = richText->getContainer()->getProtectedChildByTag(ostrel::CVRichText::IMAGE_RENDERER_TAG);
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(static_cast<ostrel::CVRichElementImage*>(richText->getElements().at(2))->textHeight, 30);
    EXPECT_EQ(image->getContentSize(), kiln::Size(48, 24));
    kiln::Node* text = renderers.at(0);
    EXPECT_FLOAT_EQ(image->getPositionY() - text->getPositionY(), 3);
}

} // namespace

namespace {

using ostrel::CVLabel;

const std::string kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<CVLabel*> textRenderers(ostrel::CVRichText* richText)
{
    std::vector<CVLabel*> labels;
    for (Node* renderer : richText->getContainer()->getProtectedChildren()) {
        if (auto* label = dynamic_cast<CVLabel*>(renderer))
            labels.push_back(label);
    }
    return labels;
}

TEST_F(CVRichText, TextRunsAreFrameworkLabels)
{
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerDefaultFont(
                  kiln::test::kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr),
        1);
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerFont(
                  "Mono", kDejaVuSansMono, 0, kiln::Size(512, 512), 1, 1, nullptr),
        1);
    kiln::Scene* scene = runPlainScene();
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    std::vector<std::string> opened;
    richText->setOpenUrlHandler([&opened](const std::string& url) { opened.push_back(url); });
    richText->ignoreContentAdaptWithSize(true);
    richText->setFontSize(24);
    ASSERT_TRUE(richText->setText("<font fontAlias='Mono' color='#ff000080'>a</font>"
                                  "<smallOutline color='#00ff00ff' size='2' offsetY='-1'>b</smallOutline>"
                                  "<gradient upColor='#ff0000' downColor='#0000ff'>c</gradient>"
                                  "<i>d</i><a href='https://brimvale.example/'>link</a>"));
    richText->formatText();
    const std::vector<CVLabel*> labels = textRenderers(richText);
    ASSERT_EQ(labels.size(), 5u);
    for (CVLabel* label : labels) {
        EXPECT_EQ(label->getTag(), ostrel::CVRichText::TEXT_RENDERER_TAG);
        EXPECT_EQ(label->getKind(), CVLabel::kKindDistanceField) << label->getString();
        EXPECT_FLOAT_EQ(label->getFontSize(), 24);
        EXPECT_TRUE(label->isCascadeOpacityEnabled());
        EXPECT_FALSE(label->isGrayscale());
    }

    EXPECT_EQ(labels[0]->getString(), "a");
    EXPECT_EQ(labels[0]->getFontAlias(), "Mono");
    EXPECT_EQ(labels[0]->getCurrentFont()->fontFile, kDejaVuSansMono);
    EXPECT_EQ(labels[0]->getRequestedTextColor(), Color4B(255, 0, 0, 128));
    EXPECT_EQ(labels[1]->getCurrentFont()->fontFile, kiln::test::kDejaVuSans) << "no alias: the default font";

    const ostrel::CVLabelStroke& stroke = labels[1]->getTextStyle().smallStroke;
    EXPECT_TRUE(stroke.visible);
    EXPECT_EQ(stroke.colour, Color4B(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(stroke.width, 2);
    EXPECT_FLOAT_EQ(stroke.offsetY, -1);
    EXPECT_FALSE(labels[0]->getTextStyle().smallStroke.visible);

    const ostrel::CVLabelGradient& gradient = labels[2]->getTextStyle().gradient;
    EXPECT_TRUE(gradient.enabled);
    EXPECT_EQ(gradient.top, kiln::Color3B(255, 0, 0));
    EXPECT_EQ(gradient.bottom, kiln::Color3B(0, 0, 255));

    EXPECT_NE(labels[3]->getRotationSkewX(), 0) << "italics";
    EXPECT_EQ(labels[0]->getRotationSkewX(), 0);

    // The link is underlined and opens through the owner's handler when tapped.
    CVLabel* link = labels[4];
    EXPECT_NE(link->getUnderlineNode(), nullptr);
    EXPECT_EQ(labels[0]->getUnderlineNode(), nullptr);
    richText->setPosition(20, 20);
    scene->addChild(richText);
    frame(0);
    const kiln::Vec2 centre = link->convertToWorldSpace(
        kiln::Vec2(link->getContentSize().width / 2, link->getContentSize().height / 2));
    touchBegin(centre.x, height - centre.y);
    touchEnd(centre.x, height - centre.y);
    EXPECT_EQ(opened, std::vector<std::string> { "https://brimvale.example/" });
}

// Counts window pixels that are clearly red, and those that are lit but grey.
std::pair<int, int> redAndGreyPixels(int w, int h)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int red = 0;
    int grey = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        if (r > g + 40 && r > b + 40)
            ++red;
        else if (r > 20 && std::abs(r - g) <= 2 && std::abs(r - b) <= 2)
            ++grey;
    }
    return { red, grey };
}

TEST_F(CVRichText, GreyScaleDrawsTextGrey)
{
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerDefaultFont(
                  kiln::test::kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr),
        1);
    kiln::Director::getInstance()->setClearColor(kiln::Color4F(0, 0, 0, 1));
    kiln::Scene* scene = runPlainScene();
    for (bool grey : { false, true }) {
        SCOPED_TRACE(grey ? "grey" : "coloured");
        ostrel::CVRichText* richText = ostrel::CVRichText::create();
        richText->ignoreContentAdaptWithSize(true);
        richText->setFontSize(48);
        richText->setGrayscale(grey);
        ASSERT_TRUE(richText->setText("<font color='#ff0000'>MMMM</font>"));
        richText->setPosition(10, 100);
        scene->addChild(richText);
        frame(0);
        const std::vector<CVLabel*> labels = textRenderers(richText);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->isGrayscale(), grey);
        EXPECT_EQ(labels[0]->getColor(), kiln::Color3B::WHITE) << "the run's colour is applied once";
        const auto [red, lit] = redAndGreyPixels(static_cast<int>(width), static_cast<int>(height));
        if (grey) {
            EXPECT_EQ(red, 0);
            EXPECT_GT(lit, 200);
        } else {
            EXPECT_GT(red, 200);
        }
        richText->removeFromParent();
    }
}

TEST_F(CVRichTextLayout, MixedFontsShareABaseline)
{
    // "Deep" reaches half its height below the baseline ((1 - 1 / 2) of it); the default
    // font has no descent by its adjustments (1 - 1 / 1).
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerDefaultFont(
                  kiln::test::kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr),
        1);
    ASSERT_EQ(ostrel::CVLabelFontRegistry::registerFont(
                  "Deep", kDejaVuSansMono, 0, kiln::Size(512, 512), 2, 1, nullptr),
        1);
    ostrel::CVRichText* richText = ostrel::CVRichText::create();
    richText->ignoreContentAdaptWithSize(true);
    richText->setFontSize(20);
    ASSERT_TRUE(richText->setText("<font fontAlias='Deep'>Ag</font>Ag<br/>x<font fontAlias='Deep'>y</font>"));
    richText->formatText();
    const std::vector<CVLabel*> labels = textRenderers(richText);
    ASSERT_EQ(labels.size(), 4u);
    const float deepHeight = labels[0]->getContentSize().height;
    ASSERT_GT(deepHeight, 0);
    EXPECT_FLOAT_EQ(labels[1]->getPositionY() - labels[0]->getPositionY(), deepHeight / 2);
    // Each line on its own: the second moves its plain run by its own deep run.
    EXPECT_FLOAT_EQ(
        labels[2]->getPositionY() - labels[3]->getPositionY(), labels[3]->getContentSize().height / 2);
    EXPECT_LT(labels[2]->getPositionY(), labels[0]->getPositionY());
}

} // namespace
