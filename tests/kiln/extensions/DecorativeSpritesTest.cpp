// Decorative sprites of the engine extensions: the pattern sprite that repeats its
// texture over its parent, the scaled-texture sprite and the background sprite that
// covers the visible area, directly and through their layout loaders.
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/KLBackgroundSprite.h"
#include "kiln/extensions/KLBackgroundSpriteLoader.h"
#include "kiln/extensions/KLPatternSprite.h"
#include "kiln/extensions/KLPatternSpriteLoader.h"
#include "kiln/extensions/KLScaledTextureSprite.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/ui/WidgetTestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using extension::KLBackgroundSprite;
using extension::KLBackgroundSpriteLoader;
using extension::KLPatternSprite;
using extension::KLPatternSpriteLoader;
using extension::KLScaledTextureSprite;
using kilnbuilder::KlbiBuilder;
using kilnbuilder::KlbiDocument;
using kilnbuilder::KlbiField;
using kilnbuilder::KlbiNode;

GLint textureParameter(Texture2D* texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class DecorativeSpriteTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        write("tile.png", solidPng(64, 64, 10, 20, 30));
        write("wide.png", solidPng(100, 50, 10, 20, 30));
        write("backdrop.png", solidPng(1024, 768, 10, 20, 30));
        write("sheet.png", solidPng(64, 32, 0, 200, 0));
        write("frames.plist",
            plist(
                dict("frames", dict("a.png", str("frame", "{{0,0},{32,32}}") + str("sourceSize", "{32,32}")))
                + metadata(2, str("textureFileName", "sheet.png"))));
    }
    void TearDown() override
    {
        kilnbuilder::NodeLoaderLibrary::destroyInstance();
        SpriteFrameCache::destroyInstance();
        UiTest::TearDown();
    }
    Node* readLayout(const KlbiDocument& doc, const Size& size)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(KlbiBuilder::build(doc, bytes));
        write("Layout.klbi", std::string(bytes.begin(), bytes.end()));
        auto* reader = new kilnbuilder::KLBReader(kilnbuilder::NodeLoaderLibrary::getInstance());
        Node* root = reader->readNodeGraphFromFile("Layout", nullptr, size);
        reader->release();
        return root;
    }
    static KlbiNode record(const std::string& className, int tag)
    {
        KlbiNode node;
        node.className = className;
        node.properties.push_back(KlbiBuilder::integer("tag", tag));
        return node;
    }
    static void expectRepeats(Texture2D* texture)
    {
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
};

class PatternSprite : public DecorativeSpriteTest { };
class ScaledTextureSprite : public DecorativeSpriteTest { };
class BackgroundSprite : public DecorativeSpriteTest { };

TEST_F(PatternSprite, RepeatsItsTextureOverTheParentsArea)
{
    KLPatternSprite* sprite = KLPatternSprite::create("tile.png");
    ASSERT_NE(sprite, nullptr);
    expectRepeats(sprite->getTexture());
    Node* parent = Node::create();
    parent->setContentSize(Size(1000, 300));
    parent->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(1000, 300));
    // The texture coordinates run from the texture's origin to about 15.6 x 4.7 repeats.
    const V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    EXPECT_NEAR(quad.br.texCoords.u - quad.bl.texCoords.u, 1000.0f / 64, 1e-3f);
    EXPECT_NEAR(quad.bl.texCoords.v - quad.tl.texCoords.v, 300.0f / 64, 1e-3f);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0.0f);

    // Taken out of its parent it keeps its last area.
    sprite->removeFromParent();
    EXPECT_EQ(sprite->getContentSize(), Size(1000, 300));
}

TEST_F(PatternSprite, SheetFramesRepeatTheSheetTexture)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("frames.plist");
    KLPatternSprite* sprite = KLPatternSprite::create();
    ASSERT_NE(sprite, nullptr);
    sprite->setSpriteFrame("a.png");
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 64);
    expectRepeats(sprite->getTexture());
}

TEST_F(PatternSprite, LayoutsCreateItFillingItsParent)
{
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "KLPatternSprite", KLPatternSpriteLoader::loader());
    KlbiDocument doc;
    doc.root = record("KLNode", 1);
    doc.root.properties.push_back(KlbiBuilder::size("contentSize", 200, 100));
    KlbiNode pattern = record("KLPatternSprite", 2);
    pattern.properties.push_back(
        KlbiBuilder::raw(10, "displayFrame", { KlbiField::s(""), KlbiField::s("tile.png") }));
    doc.root.children.push_back(pattern);
    Node* root = readLayout(doc, Size(320, 240));
    ASSERT_NE(root, nullptr);
    auto* sprite = dynamic_cast<KLPatternSprite*>(root->getChildByTag(2));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    expectRepeats(sprite->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(200, 100));
}

TEST_F(ScaledTextureSprite, ContentSizeIsTheRectangleTimesTheFactors)
{
    KLScaledTextureSprite* sprite = KLScaledTextureSprite::create("tile.png", 1.0f);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 64));
    sprite->setTextureRectValues(0, 0, 100, 50);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 64)) << "storing the rectangle applies nothing";
    sprite->setTextureScaleX(2);
    sprite->setTextureScaleY(3);
    EXPECT_EQ(sprite->getContentSize(), Size(200, 150));
    EXPECT_FLOAT_EQ(sprite->getTextureScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getTextureScaleY(), 3.0f);

    KLScaledTextureSprite* half = KLScaledTextureSprite::create("wide.png", 0.5f);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getContentSize(), Size(50, 25));
    EXPECT_EQ(KLScaledTextureSprite::create("missing.png", 1.0f), nullptr);
}

TEST_F(BackgroundSprite, CoversTheVisibleAreaKeepingItsAspect)
{
    view->setFrameSize(1136, 640);
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);
    ASSERT_EQ(Director::getInstance()->getVisibleSize(), Size(1136, 640));
    auto* library = kilnbuilder::NodeLoaderLibrary::getInstance();
    KLBackgroundSpriteLoader* first = KLBackgroundSpriteLoader::loader();
    KLBackgroundSpriteLoader* second = KLBackgroundSpriteLoader::loader();
    EXPECT_NE(first, second);
    library->registerNodeLoader("CVBackgroundSprite", first);
    library->registerNodeLoader("KLBackgroundSprite", second);
    KlbiDocument doc;
    doc.root = record("KLNode", 1);
    for (const auto& [name, tag] : { std::pair { "CVBackgroundSprite", 2 }, { "KLBackgroundSprite", 3 } }) {
        KlbiNode background = record(name, tag);
        background.properties.push_back(
            KlbiBuilder::raw(10, "displayFrame", { KlbiField::s(""), KlbiField::s("backdrop.png") }));
        doc.root.children.push_back(background);
    }
    Node* root = readLayout(doc, Size(1136, 640));
    ASSERT_NE(root, nullptr);
    for (int tag : { 2, 3 }) {
        auto* sprite = dynamic_cast<KLBackgroundSprite*>(root->getChildByTag(tag));
        ASSERT_NE(sprite, nullptr) << tag;
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.109375f) << tag;
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.109375f) << tag;
    }

    // Without a picture there is nothing to cover with; the scale stays.
    KLBackgroundSprite* empty = KLBackgroundSprite::create();
    empty->setTextureRect(Rect::ZERO);
    empty->onNodeLoaded(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->getScale(), 1.0f);
}

} // namespace
} // namespace kiln::test
