// Older "CVButton" records of layout files read through the framework's node
// loaders as the application registers them: the node's own per-state colours
// and backgrounds, touch distances, palette strokes, localised titles and click
// sounds, or a registered button style named by "buttonType".

#include "../label/FrameworkLayoutFixture.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/button/CVButton.h"
#include "ostrel/button/CVButtonStyle.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/TestImages.h"
#include "kiln/ui/Scale9Sprite.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace ostrel::older_loader_test {
namespace {

using kiln::Color3B;
using kiln::Color4B;
using kiln::Size;
using kiln::kilnbuilder::klbi::kColor3;
using kiln::kilnbuilder::klbi::kSpriteFrame;
using kiln::kilnbuilder::klbi::kText;
using State = kiln::extension::Control::State;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiField;
using test::KlbiNode;
using test::KlbiProperty;

const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr Color3B kGrey { 140, 140, 140 };
const Color3B kPalette[] = { { 10, 20, 30 }, { 200, 0, 0 }, { 0, 0, 200 } };

std::string solidPng(int width, int height, uint8_t value)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, value);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

KlbiProperty colour(const std::string& name, Color3B c)
{
    return KlbiBuilder::raw(kColor3, name, { KlbiField::y(c.r), KlbiField::y(c.g), KlbiField::y(c.b) });
}

KlbiProperty spriteFrame(const std::string& name, const std::string& sheet, const std::string& file)
{
    return KlbiBuilder::raw(kSpriteFrame, name, { KlbiField::s(sheet), KlbiField::s(file) });
}

class OlderNodeLoaders : public test::FrameworkLayoutFixture {
protected:
    void SetUp() override
    {
        FrameworkLayoutFixture::SetUp();
        setUpFramework(kPalette, 3);
        ASSERT_EQ(CVLabelFontRegistry::registerNumericFont(kMono, 0, Size(256, 256), 1, 1, nullptr), 1);
        LocalizationTable::defaultInstance().set("play_key", "Play now", "");
        brimvale::test::writeFile(dir.path() / "normal.png", solidPng(20, 10, 255));
        brimvale::test::writeFile(dir.path() / "sheet.png", solidPng(64, 32, 128));
        brimvale::test::writeFile(dir.path() / "sheet.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict>"
            "<key>frames</key><dict><key>down.png</key><dict>"
            "<key>frame</key><string>{{0,0},{16,8}}</string><key>rotated</"
            "key><false/>"
            "<key>sourceSize</key><string>{16,8}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>sheet.png</string></dict></dict></"
            "plist>\n");
        scene = runPlainScene();
    }
    void TearDown() override
    {
        kiln::SpriteFrameCache::destroyInstance();
        FrameworkLayoutFixture::TearDown();
    }

    // Reads the layout as views do and puts its root at the window's origin.
    void load(ViewHelper& helper, const std::string& name, const KlbiDocument& doc)
    {
        writeLayout(name, doc);
        kiln::Node* root = helper.loadLayout(nullptr, name, Size(320, 240));
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        frame(0.016f);
    }
    static CVButton* button(ViewHelper& helper, const std::string& name)
    {
        return dynamic_cast<CVButton*>(helper.getNodeByName(name));
    }

    static KlbiNode buttonRecord(const std::string& member, double x)
    {
        KlbiNode node = record("CVButton", 0, 2, member);
        node.properties.push_back(KlbiBuilder::position("position", x, 100));
        node.properties.push_back(KlbiBuilder::size("preferedSize", 100, 40));
        return node;
    }
    // Touches take window coordinates with the origin top left.
    void tap(float x, float y = 100)
    {
        touchBegin(x, height - y);
        touchEnd(x, height - y);
    }

    kiln::Scene* scene = nullptr;
};

TEST_F(OlderNodeLoaders, ButtonWithItsOwnStatesFromLayout)
{
    // "buttonType" 0 as a number or as "0" names no style: the node's own looks
    // apply.
    const std::vector<std::vector<KlbiProperty>> typeVariants = {
        {},
        { KlbiBuilder::integer("buttonType", 0) },
        { KlbiBuilder::string("buttonType", "0") },
    };
    int variant = 0;
    for (const auto& typeProperties : typeVariants) {
        SCOPED_TRACE(variant);
        KlbiDocument doc;
        doc.root = record("KLNode");
        KlbiNode play = buttonRecord("play", 80);
        play.properties.insert(play.properties.end(), typeProperties.begin(), typeProperties.end());
        for (KlbiProperty p : {
                 colour("titleColor|1", Color3B(255, 0, 0)),
                 colour("titleColor|2", Color3B::WHITE),
                 spriteFrame("backgroundSpriteFrame|1", "", "normal.png"),
                 spriteFrame("backgroundSpriteFrame|2", "sheet.plist", "down.png"),
                 KlbiBuilder::check("customHighlightedImage", true),
                 KlbiBuilder::floating("extraTouchBeginDistance", 4),
                 KlbiBuilder::floating("extraTouchEndDistance", 0),
                 KlbiBuilder::floating("insetLeftSprites", 3),
                 KlbiBuilder::string("localizationKey", "play_key"),
                 KlbiBuilder::string("soundId", "tap"),
                 KlbiBuilder::integer("smallStrokeWidth", 0),
                 KlbiBuilder::integer("smallStrokeColor", 1),
                 KlbiBuilder::integer("largeStrokeColor",
                     -1), // negative: not a stroke
                 KlbiBuilder::integer("textColor", 2),
                 KlbiBuilder::floating("width", 120),
             })
            play.properties.push_back(p);
        doc.root.children.push_back(play);
        // A plain button after it starts from fresh per-node values.
        KlbiNode plain = buttonRecord("plain", 240);
        plain.properties.push_back(KlbiBuilder::string("title|1", "Plain"));
        doc.root.children.push_back(plain);
        ViewHelper helper;
        load(helper, "Buttons" + std::to_string(variant++), doc);

        CVButton* b = button(helper, "play");
        ASSERT_NE(b, nullptr);
        CVLabel* title = b->getTitleCVLabel();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "Play now");
        EXPECT_EQ(b->getTitleForState(State::DISABLED), "Play now");
        EXPECT_EQ(title->getRequestedTextColor(), Color4B(kPalette[2], 255));
        const CVLabelTextStyle& strokes = title->getTextStyle();
        EXPECT_TRUE(strokes.smallStroke.visible);
        EXPECT_EQ(strokes.smallStroke.colour, Color4B(kPalette[1], 255));
        EXPECT_EQ(strokes.smallStroke.width, 1) << "a visible stroke of width 0 draws as 1";
        EXPECT_FALSE(strokes.largeStroke.visible);
        EXPECT_EQ(b->getTitleMaxWidth(), 120);
        EXPECT_EQ(title->getDimensions().width, 100) << "120 less twice the margin of 10";
        EXPECT_EQ(b->getMetrics().touchMoveMargin, 20) << "0 stands for 20";
        EXPECT_EQ(b->getMetrics().touchBeganMargin, 4);
        EXPECT_EQ(b->getTitleColorForState(State::NORMAL), Color3B(255, 0, 0));
        EXPECT_EQ(title->getColor(), Color3B(255, 0, 0));

        kiln::ui::Scale9Sprite* normal = b->getBackgroundSpriteForState(State::NORMAL);
        kiln::ui::Scale9Sprite* pressed = b->getBackgroundSpriteForState(State::HIGH_LIGHTED);
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(normal->getOriginalSize(), Size(20, 10));
        EXPECT_EQ(normal->getInsetLeft(), 3);
        EXPECT_EQ(pressed->getOriginalSize(), Size(16, 8)) << "a frame of the sheet";
        EXPECT_EQ(pressed->getSpriteFrame()->getTexture(),
            kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("down.png")->getTexture());

        std::vector<std::string> played;
        hooks::playSoundHook.install([&](const std::string& name) { played.push_back(name); });
        touchBegin(80, height - 100);
        EXPECT_EQ(b->getBackgroundSprite(), pressed);
        EXPECT_EQ(pressed->getColor(), Color3B::WHITE) << "a custom pressed image is not darkened";
        EXPECT_EQ(title->getColor(), kGrey) << "a white pressed title is";
        touchEnd(80, height - 100);
        EXPECT_EQ(played, std::vector<std::string> { "tap" });

        CVButton* other = button(helper, "plain");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->getTitleCVLabel()->getString(), "Plain");
        EXPECT_EQ(other->getTitleMaxWidth(), 0);
        EXPECT_EQ(other->getClickSoundName(), "");
        EXPECT_EQ(other->getBackgroundSpriteForState(State::HIGH_LIGHTED),
            other->getBackgroundSpriteForState(State::NORMAL));
        EXPECT_EQ(other->getTitleCVLabel()->getRequestedTextColor(), Color4B::WHITE);
        tap(240);
        EXPECT_EQ(played.size(), 1u);

        scene->removeAllChildren();
        hooks::playSoundHook.uninstall();
        kiln::SpriteFrameCache::destroyInstance();
    }
}

TEST_F(OlderNodeLoaders, ButtonTypeAppliesARegisteredButtonStyle)
{
    CVButtonMetrics narrow;
    narrow.marginH = 4;
    narrow.touchMoveMargin = 7;
    CVButtonStateStyle blue;
    blue.titleColour = Color3B(0, 0, 255);
    CVLabelStyle gold;
    gold.textColour = Color4B(255, 200, 0, 255);
    CVLabelStyles::registerLabelStyle("gold", gold);
    const CVButtonStyle style = CVButtonStyleBuilder()
                                    .setMetrics(narrow)
                                    .setStateStyle(State::NORMAL, blue)
                                    .setTitleLabelStyle("gold")
                                    .build();
    CVButtonStyles::registerButtonStyle("7", style);
    CVButtonStyles::registerButtonStyle("big", style);

    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode byNumber = buttonRecord("byNumber", 80);
    byNumber.properties.push_back(KlbiBuilder::integer("buttonType", 7));
    byNumber.properties.push_back(colour("titleColor|1", Color3B(255, 0, 0))); // the style wins
    byNumber.properties.push_back(KlbiBuilder::floating("extraTouchEndDistance", 50));
    doc.root.children.push_back(byNumber);
    KlbiNode byName = buttonRecord("byName", 240);
    byName.properties.push_back(KlbiBuilder::string("buttonType", "big"));
    byName.properties.push_back(KlbiBuilder::string("onClickSoundName", "boom"));
    doc.root.children.push_back(byName);
    KlbiNode unknown = buttonRecord("unknown", 160);
    unknown.properties.push_back(KlbiBuilder::string("buttonType", "nobody"));
    doc.root.children.push_back(unknown);
    ViewHelper helper;
    load(helper, "Styled", doc);

    for (const char* name : { "byNumber", "byName" }) {
        CVButton* b = button(helper, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->getHorizontalOrigin(), 4) << name;
        EXPECT_EQ(b->getMetrics().touchMoveMargin, 7) << name;
        EXPECT_EQ(b->getTitleLabel()->getColor(), Color3B(0, 0, 255)) << name;
        EXPECT_EQ(b->getTitleCVLabel()->getRequestedTextColor(), gold.textColour) << name;
    }
    EXPECT_EQ(button(helper, "byName")->getClickSoundName(), "boom");
    // A style nobody registered is the default style.
    CVButton* fallback = button(helper, "unknown");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getHorizontalOrigin(), 10);
    EXPECT_EQ(fallback->getStateStyles().at(State::HIGH_LIGHTED).titleColour, kGrey);
}

TEST_F(OlderNodeLoaders, LabelAndButtonFromLayout)
{
    LocalizationTable::defaultInstance().set("heading_key", "Heading", "");
    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode gold = record("CVLabel", 0, 2, "gold");
    gold.properties.push_back(KlbiBuilder::raw(kText, "string", { KlbiField::s("Gold") }));
    gold.properties.push_back(KlbiBuilder::integer("textSize", 24));
    gold.properties.push_back(KlbiBuilder::integer("textColor", 1));
    gold.properties.push_back(KlbiBuilder::integer("smallStrokeColor", 0));
    gold.properties.push_back(KlbiBuilder::check("shadowActive", true));
    gold.properties.push_back(KlbiBuilder::integer("shadowOffset", 3));
    doc.root.children.push_back(gold);
    KlbiNode heading = record("BVLabel", 0, 2, "heading");
    heading.properties.push_back(KlbiBuilder::string("localizationKey", "heading_key"));
    doc.root.children.push_back(heading);
    KlbiNode play = buttonRecord("play", 160);
    play.properties.push_back(KlbiBuilder::string("localizationKey", "play_key"));
    play.properties.push_back(KlbiBuilder::string("fontAlias", "numeric"));
    play.properties.push_back(KlbiBuilder::integer("buttonType", 0));
    play.properties.push_back(KlbiBuilder::string("onClickSoundName", "tap"));
    doc.root.children.push_back(play);
    ViewHelper helper;
    load(helper, "Screen", doc);

    auto* goldLabel = dynamic_cast<CVLabel*>(helper.getNodeByName("gold"));
    ASSERT_NE(goldLabel, nullptr);
    EXPECT_EQ(goldLabel->getString(), "Gold");
    EXPECT_EQ(goldLabel->getFontSize(), 24);
    EXPECT_EQ(goldLabel->getRequestedTextColor(), Color4B(kPalette[1], 255));
    EXPECT_TRUE(goldLabel->getTextStyle().smallStroke.visible);
    EXPECT_EQ(goldLabel->getTextStyle().smallStroke.colour, Color4B(kPalette[0], 255));
    EXPECT_EQ(goldLabel->getTextStyle().smallStroke.offsetY, -3) << "the shadow sits 3 points below";
    EXPECT_EQ(goldLabel->getKind(), CVLabel::kKindDistanceField);

    auto* headingLabel = dynamic_cast<CVLabel*>(helper.getNodeByName("heading"));
    ASSERT_NE(headingLabel, nullptr);
    EXPECT_EQ(headingLabel->getString(), "Heading");
    EXPECT_EQ(headingLabel->getFontSize(), 1) << "no textSize";
    EXPECT_EQ(headingLabel->getLineSpacingPercent(), 1);

    CVButton* b = button(helper, "play");
    ASSERT_NE(b, nullptr);
    CVLabel* title = b->getTitleCVLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Play now");
    EXPECT_EQ(title->getFontAlias(), "numeric");
    EXPECT_EQ(title->getKind(), CVLabel::kKindDistanceField);
    EXPECT_EQ(title->getDimensions(), Size(80, 36));

    std::vector<std::string> played;
    hooks::playSoundHook.install([&](const std::string& name) { played.push_back(name); });
    touchBegin(160, height - 100);
    EXPECT_EQ(title->getColor(), kGrey);
    touchEnd(160, height - 100);
    EXPECT_EQ(title->getColor(), Color3B::WHITE);
    EXPECT_EQ(played, std::vector<std::string> { "tap" });
    frame(0.016f);
}

} // namespace
} // namespace ostrel::older_loader_test
