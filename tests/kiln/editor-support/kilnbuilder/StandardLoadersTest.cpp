// The standard node loaders: the library's default registrations and one layout with a
// record of every default class, read through the process-wide library.

#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/LayerGradient.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/editor-support/kilnbuilder/KLBFile.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/extensions/CVActivityIndicatorLoader.h"
#include "kiln/extensions/ControlButton.h"
#include "kiln/extensions/KLClippingNodeLoader.h"
#include "kiln/extensions/ScrollView.h"
#include "kiln/ui/CheckBox.h"
#include "kiln/ui/Scale9Sprite.h"
#include "kiln/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using namespace kiln::kilnbuilder;

// Property type codes of the layout format.
enum Type {
    kPoint = 2,
    kInteger = 6,
    kFloat = 7,
    kFloatVar = 8,
    kCheck = 9,
    kSpriteFrame = 10,
    kByte = 12,
    kColor3 = 13,
    kColor4FVar = 14,
    kFlip = 15,
    kBlendFunc = 16,
    kFntFile = 17,
    kText = 18,
    kFontTTF = 19,
    kIntegerLabeled = 20,
    kBlock = 21,
    kKLBFile = 23,
    kBlockControl = 25,
    kFloatScale = 26,
};

KlbiNode record(const std::string& className, int tag)
{
    KlbiNode node;
    node.className = className;
    node.properties.push_back(KlbiBuilder::integer("tag", tag));
    return node;
}

KlbiProperty prop(int type, const std::string& name, std::vector<KlbiField> fields)
{
    return KlbiBuilder::raw(type, name, std::move(fields));
}

KlbiProperty frameProp(const std::string& name, const std::string& frameName)
{
    return prop(kSpriteFrame, name, { KlbiField::s("frames.plist"), KlbiField::s(frameName) });
}

// Owner of the layout: resolves "onPress" for control blocks.
class Owner : public Ref, public KLBSelectorResolver {
public:
    Owner() = default;
    SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref*, const char* name) override
    {
        return std::string(name) == "onTap" ? static_cast<SEL_MenuHandler>(&Owner::onTap) : nullptr;
    }
    void onTap(Ref*, const std::string& name) { calls.push_back(name); }
    SEL_ControlHandler onResolveKLBKLControlSelector(Ref*, const char* name) override
    {
        return std::string(name) == "onPress" ? static_cast<SEL_ControlHandler>(&Owner::onPress) : nullptr;
    }
    void onPress(Ref*, int event, const std::string& name)
    {
        calls.push_back(name + ":" + std::to_string(event));
    }
    std::vector<std::string> calls;
};

class StandardLoaders : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("sheet.png", solidPng(64, 32, 0, 200, 0));
        write("frames.plist",
            plist(dict("frames",
                      dict("a.png", str("frame", "{{0,0},{32,32}}") + str("sourceSize", "{32,32}"))
                          + dict("b.png", str("frame", "{{32,0},{32,16}}") + str("sourceSize", "{32,16}")))
                + metadata(2, str("textureFileName", "sheet.png"))));
        FileUtils::getInstance()->addSearchPath(FONT_FIXTURE_DIR, false);
    }
    void TearDown() override
    {
        NodeLoaderLibrary::destroyInstance();
        UiTest::TearDown();
    }
    void writeLayout(const std::string& name, const KlbiDocument& doc)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
        write(name + ".klbi", std::string(bytes.begin(), bytes.end()));
    }
    Node* read(const std::string& name, Ref* owner = nullptr)
    {
        auto* reader = new KLBReader(NodeLoaderLibrary::getInstance());
        Node* root = reader->readNodeGraphFromFile(name.c_str(), owner, Size(320, 240));
        reader->release();
        return root;
    }
};

const char* const kDefaultNames[] = { "KLNode", "KLLayer", "KLLayerColor", "KLLayerGradient", "KLSprite",
    "KLLabelBMFont", "KLLabelTTF", "KLScale9Sprite", "KLScrollView", "KLBFile", "KLMenu", "KLMenuItemImage",
    "KLControlButton", "KLParticleSystemQuad", "CheckBox" };

TEST_F(StandardLoaders, LibraryRegistersTheDefaultsOnce)
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    std::vector<NodeLoader*> loaders;
    for (const char* name : kDefaultNames) {
        NodeLoader* loader = library->getNodeLoader(name);
        EXPECT_NE(loader, nullptr) << name;
        loaders.push_back(loader);
    }
    EXPECT_EQ(NodeLoaderLibrary::getInstance(), library);
    for (size_t i = 0; i < loaders.size(); ++i) {
        EXPECT_EQ(library->getNodeLoader(kDefaultNames[i]), loaders[i]) << "registered once";
    }
    EXPECT_EQ(library->getNodeLoader("KLClippingNode"), nullptr) << "the application registers clipping";
}

TEST_F(StandardLoaders, EveryDefaultClass)
{
    Director::getInstance()->setSafeAreaRect(Rect(44, 0, 232, 240));
    KlbiDocument inner;
    inner.root = record("KLNode", 77);
    inner.root.children.push_back(record("KLNode", 78));
    writeLayout("Inner", inner);

    KlbiDocument doc;
    doc.root = record("KLNode", 100);
    auto& children = doc.root.children;
    children.push_back(record("KLNode", 1));

    KlbiNode layer = record("KLLayer", 2);
    layer.properties.push_back(KlbiBuilder::check("isTouchEnabled", true));
    layer.properties.push_back(KlbiBuilder::check("isKeyboardEnabled", true));
    children.push_back(layer);

    KlbiNode color = record("KLLayerColor", 3);
    color.properties.push_back(
        prop(kColor3, "color", { KlbiField::y(255), KlbiField::y(0), KlbiField::y(0) }));
    color.properties.push_back(prop(kBlendFunc, "blendFunc", { KlbiField::u(1), KlbiField::u(0) }));
    children.push_back(color);

    KlbiNode gradient = record("KLLayerGradient", 4);
    gradient.properties.push_back(
        prop(kColor3, "startColor", { KlbiField::y(10), KlbiField::y(20), KlbiField::y(30) }));
    gradient.properties.push_back(prop(kByte, "endOpacity", { KlbiField::y(40) }));
    gradient.properties.push_back(prop(kPoint, "vector", { KlbiField::f(1), KlbiField::f(0) }));
    children.push_back(gradient);

    KlbiNode sprite = record("KLSprite", 5);
    sprite.properties.push_back(frameProp("displayFrame", "a.png"));
    sprite.properties.push_back(prop(kFlip, "flip", { KlbiField::b(true), KlbiField::b(false) }));
    children.push_back(sprite);

    KlbiNode bmfont = record("KLLabelBMFont", 6);
    bmfont.properties.push_back(prop(kFntFile, "fntFile", { KlbiField::s("dejavu.fnt") }));
    bmfont.properties.push_back(prop(kText, "string", { KlbiField::s("AV") }));
    children.push_back(bmfont);

    KlbiNode ttf = record("KLLabelTTF", 7);
    ttf.properties.push_back(prop(kFontTTF, "fontName", { KlbiField::s("DejaVu Sans") }));
    ttf.properties.push_back(prop(kFloatScale, "fontSize", { KlbiField::f(14), KlbiField::u(0) }));
    ttf.properties.push_back(prop(kIntegerLabeled, "horizontalAlignment", { KlbiField::i(1) }));
    ttf.properties.push_back(KlbiBuilder::size("dimensions", 120, 30));
    ttf.properties.push_back(prop(kText, "string", { KlbiField::s("hello") }));
    ttf.properties.push_back(prop(kText, "bogus", { KlbiField::s("x") }));
    children.push_back(ttf);

    KlbiNode nine = record("KLScale9Sprite", 8);
    nine.properties.push_back(frameProp("spriteFrame", "a.png"));
    nine.properties.push_back(KlbiBuilder::floating("insetLeft", 4));
    nine.properties.push_back(KlbiBuilder::floating("insetTop", 5));
    nine.properties.push_back(KlbiBuilder::floating("insetRight", 6));
    nine.properties.push_back(KlbiBuilder::floating("insetBottom", 7));
    nine.properties.push_back(KlbiBuilder::size("contentSize", 10, 10));
    nine.properties.push_back(KlbiBuilder::size("preferedSize", 90, 40));
    // The size laid out again reaches the loader as "contentSize", which it ignores.
    nine.properties.push_back(KlbiBuilder::string("sizeContainer", "safe"));
    children.push_back(nine);

    KlbiNode scroll = record("KLScrollView", 9);
    scroll.properties.push_back(prop(kKLBFile, "container", { KlbiField::s("Inner.klbi") }));
    scroll.properties.push_back(KlbiBuilder::check("clipsToBounds", false));
    scroll.properties.push_back(KlbiBuilder::check("bounces", false));
    scroll.properties.push_back(prop(kIntegerLabeled, "direction", { KlbiField::i(1) }));
    scroll.properties.push_back(KlbiBuilder::size("contentSize", 150, 60));
    children.push_back(scroll);

    KlbiNode file = record("KLBFile", 10);
    file.properties.push_back(prop(kKLBFile, "klbFile", { KlbiField::s("Inner.klbi") }));
    children.push_back(file);

    KlbiNode button = record("KLControlButton", 11);
    button.properties.push_back(KlbiBuilder::string("title|1", "Go"));
    button.properties.push_back(KlbiBuilder::string("title|2", "Going"));
    button.properties.push_back(
        prop(kColor3, "titleColor|3", { KlbiField::y(1), KlbiField::y(2), KlbiField::y(3) }));
    button.properties.push_back(frameProp("backgroundSpriteFrame|1", "a.png"));
    button.properties.push_back(frameProp("backgroundSpriteFrame|2", "missing.png"));
    button.properties.push_back(frameProp("backgroundSpriteFrame|3", "b.png"));
    button.properties.push_back(
        prop(kBlockControl, "ccControl", { KlbiField::s("onPress"), KlbiField::u(2), KlbiField::u(32) }));
    button.properties.push_back(KlbiBuilder::position("position", 10, 20));
    button.properties.push_back(KlbiBuilder::string("positionContainer", "safe"));
    button.properties.push_back(KlbiBuilder::check("zoomOnTouchDown", false));
    children.push_back(button);

    KlbiNode box = record("CheckBox", 12);
    box.properties.push_back(frameProp("backgroundFrame", "a.png"));
    box.properties.push_back(frameProp("crossFrame", "b.png"));
    box.properties.push_back(KlbiBuilder::check("selected", true));
    children.push_back(box);

    KlbiNode lost = record("KLScrollView", 13);
    lost.properties.push_back(prop(kKLBFile, "container", { KlbiField::s("Missing.klbi") }));
    children.push_back(lost);
    children.push_back(record("KLLabelTTF", 14));

    children.push_back(record("KLMenu", 15));
    KlbiNode item = record("KLMenuItemImage", 16);
    item.properties.push_back(frameProp("normalSpriteFrame", "a.png"));
    item.properties.push_back(frameProp("selectedSpriteFrame", "b.png"));
    item.properties.push_back(frameProp("disabledSpriteFrame", "missing.png"));
    item.properties.push_back(prop(kBlock, "block", { KlbiField::s("onTap"), KlbiField::u(2) }));
    item.properties.push_back(KlbiBuilder::check("isEnabled", true));
    children.push_back(item);

    KlbiNode particles = record("KLParticleSystemQuad", 17);
    particles.properties.push_back(prop(kIntegerLabeled, "emitterMode", { KlbiField::i(1) }));
    particles.properties.push_back(prop(kFloatVar, "life", { KlbiField::f(2), KlbiField::f(0.5) }));
    particles.properties.push_back(prop(kColor4FVar, "startColor",
        { KlbiField::f(1), KlbiField::f(0), KlbiField::f(0), KlbiField::f(1), KlbiField::f(0),
            KlbiField::f(0), KlbiField::f(0), KlbiField::f(0) }));
    particles.properties.push_back(prop(kInteger, "totalParticles", { KlbiField::i(40) }));
    particles.properties.push_back(prop(11, "texture", { KlbiField::s("missing.png") }));
    children.push_back(particles);
    children.push_back(record("KLParticleSystemQuad", 18));
    writeLayout("Everything", doc);

    Scene* scene = runPlainScene();
    Owner owner;
    testing::internal::CaptureStdout();
    Node* root = read("Everything", &owner);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(out.find("Unexpected property: 'bogus'!\n"), std::string::npos) << out;
    scene->addChild(root);

    EXPECT_EQ(typeid(*root->getChildByTag(1)), typeid(Node));

    auto* layer2 = dynamic_cast<Layer*>(root->getChildByTag(2));
    ASSERT_NE(layer2, nullptr);

    auto* color3 = dynamic_cast<LayerColor*>(root->getChildByTag(3));
    ASSERT_NE(color3, nullptr);
    EXPECT_EQ(color3->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(color3->getBlendFunc().src, 1u);

    auto* gradient4 = dynamic_cast<LayerGradient*>(root->getChildByTag(4));
    ASSERT_NE(gradient4, nullptr);
    EXPECT_EQ(gradient4->getStartColor(), Color3B(10, 20, 30));
    EXPECT_EQ(gradient4->getEndOpacity(), 40);
    EXPECT_EQ(gradient4->getVector(), Vec2(1, 0));

    auto* sprite5 = dynamic_cast<Sprite*>(root->getChildByTag(5));
    ASSERT_NE(sprite5, nullptr);
    EXPECT_EQ(sprite5->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"));
    EXPECT_TRUE(sprite5->isFlippedX());
    EXPECT_FALSE(sprite5->isFlippedY());

    auto* bmfont6 = dynamic_cast<Label*>(root->getChildByTag(6));
    ASSERT_NE(bmfont6, nullptr);
    EXPECT_NE(bmfont6->getBitmapFontFile().find("dejavu.fnt"), std::string::npos);
    EXPECT_EQ(bmfont6->getString(), "AV");

    auto* ttf7 = dynamic_cast<Label*>(root->getChildByTag(7));
    ASSERT_NE(ttf7, nullptr);
    EXPECT_EQ(ttf7->getSystemFontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(ttf7->getSystemFontSize(), 14);
    EXPECT_EQ(ttf7->getHorizontalAlignment(), HorizontalTextAlign::CENTER);
    EXPECT_EQ(ttf7->getVerticalAlignment(), VerticalTextAlign::TOP);
    EXPECT_EQ(ttf7->getDimensions(), Size(120, 30));
    EXPECT_EQ(ttf7->getString(), "hello");
    auto* empty14 = dynamic_cast<Label*>(root->getChildByTag(14));
    ASSERT_NE(empty14, nullptr);
    EXPECT_EQ(empty14->getString(), "");
    EXPECT_EQ(empty14->getHorizontalAlignment(), HorizontalTextAlign::LEFT);
    EXPECT_EQ(empty14->getVerticalAlignment(), VerticalTextAlign::TOP);

    auto* nine8 = dynamic_cast<ui::Scale9Sprite*>(root->getChildByTag(8));
    ASSERT_NE(nine8, nullptr);
    EXPECT_EQ(nine8->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(nine8->getContentSize(), Size(90, 40)) << "contentSize has no effect, preferedSize sizes it";
    EXPECT_EQ(nine8->getCapInsets(), Rect(4, 5, 32 - 4 - 6, 32 - 5 - 7));

    auto* scroll9 = dynamic_cast<extension::ScrollView*>(root->getChildByTag(9));
    ASSERT_NE(scroll9, nullptr);
    EXPECT_EQ(scroll9->getContainer()->getTag(), 77);
    EXPECT_FALSE(scroll9->isClippingToBounds());
    EXPECT_FALSE(scroll9->isBounceable());
    EXPECT_EQ(scroll9->getDirection(), extension::ScrollView::Direction::VERTICAL);
    EXPECT_EQ(scroll9->getViewSize(), Size(150, 60));

    // The sub-file's root took the placeholder's place (and its tag).
    Node* embedded10 = root->getChildByTag(10);
    ASSERT_NE(embedded10, nullptr);
    EXPECT_EQ(dynamic_cast<KLBFile*>(embedded10), nullptr);
    EXPECT_NE(embedded10->getChildByTag(78), nullptr);

    auto* button11 = dynamic_cast<extension::ControlButton*>(root->getChildByTag(11));
    ASSERT_NE(button11, nullptr);
    using State = extension::Control::State;
    EXPECT_EQ(button11->getTitleForState(State::NORMAL), "Go");
    EXPECT_EQ(button11->getTitleForState(State::HIGH_LIGHTED), "Going");
    EXPECT_EQ(button11->getTitleColorForState(State::DISABLED), Color3B(1, 2, 3));
    EXPECT_EQ(
        button11->getBackgroundSpriteForState(State::NORMAL)->getSpriteFrame()->getRect().size, Size(32, 32));
    EXPECT_EQ(button11->getBackgroundSpriteForState(State::HIGH_LIGHTED),
        button11->getBackgroundSpriteForState(State::NORMAL))
        << "a missing frame leaves the state to fall back";
    EXPECT_EQ(button11->getBackgroundSpriteForState(State::DISABLED)->getSpriteFrame()->getRect().size,
        Size(32, 16));
    EXPECT_FALSE(button11->getZoomOnTouchDown());
    EXPECT_EQ(button11->getPosition(), Vec2(54, 20)) << "laid out against the safe area";
    button11->sendActionsForControlEvents(extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(owner.calls, (std::vector<std::string> { "onPress:32" }));

    auto* box12 = dynamic_cast<ui::CheckBox*>(root->getChildByTag(12));
    ASSERT_NE(box12, nullptr);
    EXPECT_TRUE(box12->isSelected());
    EXPECT_EQ(box12->getRendererBackground()->getSpriteFrame()->getRect().size, Size(32, 32));
    EXPECT_EQ(box12->getRendererFrontCross()->getSpriteFrame()->getRect().size, Size(32, 16));

    auto* menu15 = dynamic_cast<Menu*>(root->getChildByTag(15));
    ASSERT_NE(menu15, nullptr);
    EXPECT_EQ(menu15->getContentSize(), Size(0, 0));

    auto* item16 = dynamic_cast<MenuItemImage*>(root->getChildByTag(16));
    ASSERT_NE(item16, nullptr);
    ASSERT_NE(item16->getNormalImage(), nullptr);
    EXPECT_EQ(item16->getNormalImage()->getContentSize(), Size(32, 32));
    EXPECT_EQ(item16->getSelectedImage()->getContentSize(), Size(32, 16));
    EXPECT_EQ(item16->getDisabledImage(), nullptr) << "a missing frame sets nothing";
    owner.calls.clear();
    item16->activate();
    EXPECT_EQ(owner.calls, (std::vector<std::string> { "onTap" }));

    auto* particles17 = dynamic_cast<ParticleSystemQuad*>(root->getChildByTag(17));
    ASSERT_NE(particles17, nullptr);
    EXPECT_EQ(particles17->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(particles17->getLife(), 2);
    EXPECT_FLOAT_EQ(particles17->getLifeVar(), 0.5f);
    EXPECT_EQ(particles17->getStartColor().r, 1.0f);
    EXPECT_EQ(particles17->getTotalParticles(), 40);
    auto* particles18 = dynamic_cast<ParticleSystemQuad*>(root->getChildByTag(18));
    ASSERT_NE(particles18, nullptr);
    EXPECT_EQ(particles18->getTotalParticles(), 150);

    auto* lost13 = dynamic_cast<extension::ScrollView*>(root->getChildByTag(13));
    ASSERT_NE(lost13, nullptr);
    EXPECT_NE(lost13->getContainer(), nullptr) << "a missing container keeps the default one";
}

TEST_F(StandardLoaders, ClippingNodeNamesShareOneLoader)
{
    // The application registers one loader object under both names.
    auto* clipping = extension::KLClippingNodeLoader::loader();
    NodeLoaderLibrary::getInstance()->registerNodeLoader("KLClippingNode", clipping);
    NodeLoaderLibrary::getInstance()->registerNodeLoader("ClipingNode", clipping);
    EXPECT_EQ(NodeLoaderLibrary::getInstance()->getNodeLoader("ClipingNode"),
        NodeLoaderLibrary::getInstance()->getNodeLoader("KLClippingNode"));

    KlbiDocument doc;
    doc.root = record("KLNode", 1);
    for (const char* name : { "KLClippingNode", "ClipingNode" }) {
        KlbiNode clip = record(name, static_cast<int>(doc.root.children.size()) + 2);
        clip.properties.push_back(KlbiBuilder::size("contentSize", 60, 30));
        doc.root.children.push_back(clip);
    }
    writeLayout("Clips", doc);
    Node* root = read("Clips");
    ASSERT_NE(root, nullptr);
    for (int tag : { 2, 3 }) {
        auto* node = dynamic_cast<ClippingNode*>(root->getChildByTag(tag));
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ(node->getContentSize(), Size(60, 30));
        auto* stencil = dynamic_cast<DrawNode*>(node->getStencil());
        ASSERT_NE(stencil, nullptr);
        EXPECT_FLOAT_EQ(stencil->getLineWidth(), 2);
        EXPECT_GT(stencil->getTriangleVertexCount(), 0) << "a filled rectangle";
    }
}

TEST_F(StandardLoaders, ActivityIndicatorRecordGivesTheSteppingLook)
{
    NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "CVActivityIndicator", extension::CVActivityIndicatorLoader::loader());
    KlbiDocument doc;
    doc.root = record("KLNode", 1);
    KlbiNode spinner = record("CVActivityIndicator", 2);
    spinner.properties.push_back(KlbiBuilder::position("position", 30, 40));
    doc.root.children.push_back(spinner);
    writeLayout("Busy", doc);
    Node* root = read("Busy");
    ASSERT_NE(root, nullptr);
    auto* indicator = dynamic_cast<extension::CVActivityIndicator*>(root->getChildByTag(2));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getLook(), 0);
    EXPECT_EQ(indicator->getPosition(), Vec2(30, 40));
}

} // namespace
} // namespace kiln::test
