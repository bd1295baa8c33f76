// Sprite frames in layouts (they need textures, so a GL context): frames read as
// properties and keyframes, "displayFrame" tracks and the base frame they return to.

#include "../../2d/SpriteSheetTestSupport.h"
#include "../../sprite/SpriteTestSupport.h"

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/platform/FileUtils.h"

namespace kiln::kilnbuilder {
namespace {

// Test stand-in for the standard sprite loader: "displayFrame" sets the frame.
class TestSpriteLoader : public NodeLoader {
public:
    static TestSpriteLoader* loader()
    {
        auto* l = new TestSpriteLoader();
        l->autorelease();
        return l;
    }

protected:
    Node* createNode(Node*, KLBReader*) override { return Sprite::create(); }
    void onHandlePropTypeSpriteFrame(
        Node* node, Node* parent, const char* name, Ref* frame, KLBReader* reader) override
    {
        if (std::string(name) == "displayFrame" && frame != nullptr) {
            static_cast<Sprite*>(node)->setSpriteFrame(static_cast<SpriteFrame*>(frame));
            return;
        }
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, frame, reader);
    }
};

// Keeps the animation an "animation" property yields.
class AnimationProbeLoader : public NodeLoader {
public:
    static AnimationProbeLoader* loader()
    {
        auto* l = new AnimationProbeLoader();
        l->autorelease();
        return l;
    }
    Ref* loaded = nullptr;

protected:
    void onHandlePropTypeAnimation(Node*, Node*, const char*, Ref* animation, KLBReader*) override
    {
        loaded = animation;
    }
};

class KlbTimeline : public kiln::test::SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        library = NodeLoaderLibrary::newEmptyNodeLoaderLibrary();
        library->retain();
        library->registerNodeLoader("KLNode", NodeLoader::loader());
        library->registerNodeLoader("TestSprite", TestSpriteLoader::loader());
        FileUtils::getInstance()->setSearchPaths({ dir.path().string() });
        writePng("wide.png", 4, 2, [](int, int) { return test::Rgba { 255, 0, 0, 255 }; });
        writePng("square.png", 2, 2, [](int, int) { return test::Rgba { 0, 0, 255, 255 }; });
    }
    void TearDown() override
    {
        library->release();
        FileUtils::getInstance()->purgeCachedEntries();
        SpriteSceneTest::TearDown();
    }

    static KlbiProperty frameProperty(const std::string& file)
    {
        return KlbiBuilder::raw(10, "displayFrame", { KlbiField::s(""), KlbiField::s(file) });
    }

    NodeLoaderLibrary* library = nullptr;
};

TEST_F(KlbTimeline, SpriteFramePropertiesAndDisplayFrameTracks)
{
    KlbiDocument doc;
    doc.root.className = "KLNode";
    doc.sequences.push_back({ 1, "Swap", 0, -1, {}, {} });
    doc.sequences.push_back({ 1, "Other", 1, -1, {}, {} });
    KlbiNode sprite;
    sprite.className = "TestSprite";
    sprite.properties.push_back(frameProperty("wide.png"));
    sprite.properties.push_back(KlbiBuilder::integer("tag", 5));
    sprite.animated.push_back({ 0,
        { { "displayFrame", 10,
            { { 0, 1, 0, { KlbiField::s(""), KlbiField::s("wide.png") } },
                { 1, 1, 0, { KlbiField::s(""), KlbiField::s("square.png") } } } } } });
    // A missing picture gives no frame: the sprite keeps what it has.
    KlbiNode missing;
    missing.className = "TestSprite";
    missing.properties.push_back(frameProperty("nothing.png"));
    missing.properties.push_back(KlbiBuilder::integer("tag", 6));
    doc.root.children = { sprite, missing };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
    brimvale::test::writeFile(dir.path() / "Frames.klbi", std::string(bytes.begin(), bytes.end()));

    auto* reader = new KLBReader(library);
    Node* root = reader->readNodeGraphFromFile("Frames", nullptr, Size(100, 100));
    reader->release();
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    frame(); // the scene and the layout start running
    auto* loaded = static_cast<Sprite*>(root->getChildByTag(5));
    ASSERT_NE(loaded->getSpriteFrame(), nullptr);
    EXPECT_EQ(loaded->getSpriteFrame()->getRect(), Rect(0, 0, 4, 2));
    EXPECT_NE(root->getChildByTag(6), nullptr);

    auto* manager = dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    auto* actions = Director::getInstance()->getActionManager();
    manager->runAnimationsForSequenceNamed("Swap");
    actions->update(0);
    actions->update(0.5f);
    EXPECT_EQ(loaded->getSpriteFrame()->getRect(), Rect(0, 0, 4, 2));
    actions->update(0.5f);
    EXPECT_EQ(loaded->getSpriteFrame()->getRect(), Rect(0, 0, 2, 2));

    // A sequence that does not animate the frame puts the base frame back.
    manager->runAnimationsForSequenceNamed("Other");
    EXPECT_EQ(loaded->getSpriteFrame()->getRect(), Rect(0, 0, 4, 2));
    frame();
}

TEST_F(KlbTimeline, SheetFramesAndAnimationsComeFromTheEngineCaches)
{
    using namespace kiln::test;
    brimvale::test::writeFile(dir.path() / "sheet.png", solidPng(8, 8, 0, 255, 0));
    brimvale::test::writeFile(dir.path() / "frames.plist",
        plist(dict("frames", dict("a.png", str("frame", "{{0,0},{4,4}}") + str("sourceSize", "{4,4}")))
            + metadata(2, str("textureFileName", "sheet.png"))));
    brimvale::test::writeFile(dir.path() / "anims.plist",
        plist(
            dict("animations", dict("walk", array("frames", { strItem("a.png") }) + real("delay", "0.1")))));
    AnimationProbeLoader* probe = AnimationProbeLoader::loader();
    library->registerNodeLoader("AnimNode", probe);

    KlbiDocument doc;
    KlbiNode sprite;
    sprite.className = "TestSprite";
    sprite.properties.push_back(
        KlbiBuilder::raw(10, "displayFrame", { KlbiField::s("frames.plist"), KlbiField::s("a.png") }));
    sprite.properties.push_back(KlbiBuilder::integer("tag", 5));
    KlbiNode unknown = sprite;
    unknown.properties[0]
        = KlbiBuilder::raw(10, "displayFrame", { KlbiField::s("frames.plist"), KlbiField::s("zz.png") });
    unknown.properties[1] = KlbiBuilder::integer("tag", 6);
    KlbiNode animated;
    animated.className = "AnimNode";
    animated.properties.push_back(
        KlbiBuilder::raw(22, "animation", { KlbiField::s("sub/anims.plist"), KlbiField::s("walk") }));
    doc.root.children = { sprite, unknown, animated };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
    brimvale::test::writeFile(dir.path() / "Sheets.klbi", std::string(bytes.begin(), bytes.end()));

    auto* reader = new KLBReader(library);
    Node* root = reader->readNodeGraphFromFile("Sheets", nullptr, Size(100, 100));
    EXPECT_EQ(reader->getLoadedSpriteSheet(), std::set<std::string> { "frames.plist" });
    reader->release();
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    SpriteFrame* frameA = SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png");
    ASSERT_NE(frameA, nullptr);
    EXPECT_EQ(static_cast<Sprite*>(root->getChildByTag(5))->getSpriteFrame(), frameA);
    EXPECT_NE(static_cast<Sprite*>(root->getChildByTag(6))->getSpriteFrame(), frameA);
    // The animation file is looked up by its last path component.
    ASSERT_NE(probe->loaded, nullptr);
    EXPECT_EQ(probe->loaded, static_cast<Ref*>(AnimationCache::getInstance()->getAnimation("walk")));
    frame();
}

} // namespace
} // namespace kiln::kilnbuilder
