// View components created by class name from layouts: the loader template and registry,
// custom properties by kind, the component's own bindings for its sub-layout, failed
// creation, and building a component from its own layout file.

#include "ViewTestSupport.h"

#include "ostrel/view/CVViewComponent.h"
#include "ostrel/view/CVViewComponentLoader.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/MenuItem.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiField;
using test::KlbiNode;

std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

// A component that notes what it can see when its layout is bound.
class BadgeComp : public CVViewComponent {
public:
    static BadgeComp* create() { return createComponent<BadgeComp>(); }
    void bindLayout() override
    {
        ++bindCount;
        Node* icon = viewHelper.getNodeByName("icon");
        journal().push_back(std::string("bind icon ") + (icon ? std::to_string(icon->getTag()) : "none"));
        viewHelper.addSelector("onPress", [](Ref*, int32_t code, const std::string& name) {
            journal().push_back("badge " + name + " " + std::to_string(code));
        });
    }
    int bindCount = 0;
};

// A component without a helper of its own.
class PlainComp : public CVSimpleViewComponent {
public:
    static PlainComp* create() { return createComponent<PlainComp>(); }
    void bindLayout() override { journal().push_back("plain bound"); }
    void setAnimationManager(kilnbuilder::KLBAnimationManager* manager) override { received = manager; }
    kilnbuilder::KLBAnimationManager* received = nullptr;
};

class BrokenComp : public CVSimpleViewComponent {
public:
    static BrokenComp* create() { return createComponent<BrokenComp>(); }
    bool init() override { return false; }
    void bindLayout() override { }
};

ViewComponentLoaderRegistration<BadgeComp> badgeRegistration("BadgeComp");
ViewComponentLoaderRegistration<PlainComp> plainRegistration("PlainComp");
ViewComponentLoaderRegistration<BrokenComp> brokenRegistration("BrokenComp");

class ViewComponent : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        journal().clear();
        registerViewComponentLoaders();

        // The component's own layout: its root is the component, with a member and a
        // button bound to the document root, custom properties and a timeline.
        KlbiDocument badge;
        badge.root = record("BadgeComp", 50);
        badge.root.properties.push_back(KlbiBuilder::size("contentSize", 40, 30));
        badge.root.properties.push_back(KlbiBuilder::integer("count", 7));
        badge.root.properties.push_back(KlbiBuilder::string("caption", "Hi"));
        badge.root.children.push_back(record("KLNode", 51, 1, "icon"));
        KlbiNode press = record("KLMenuItemImage", 52, 1, "button");
        press.properties.push_back(block("onPress", 1));
        badge.root.children.push_back(press);
        badge.sequences.push_back({ 1, "Pulse", 0, -1, {}, {} });
        writeLayout("Badge", badge);

        // A screen that places the component through a sub-file and has members of its own.
        KlbiDocument screen;
        screen.root = record("KLNode", 1);
        KlbiNode holder = record("KLBFile", 2, 2, "badge");
        holder.properties.push_back(subFile("Badge.klbi"));
        screen.root.children.push_back(holder);
        screen.root.children.push_back(record("KLNode", 3, 2, "title"));
        screen.root.children.push_back(record("PlainComp", 4, 2, "plain"));
        screen.sequences.push_back({ 1, "Open", 0, -1, {}, {} });
        writeLayout("Screen", screen);
    }
};

TEST_F(ViewComponent, NestedComponentBindsOwnLayout)
{
    ostrel::ViewHelper helper;
    std::vector<std::string> outer;
    helper.setDefaultHandler([&](const std::string& name) { outer.push_back(name); });
    Node* owner = Node::create();
    ASSERT_NE(helper.loadLayout(owner, "Screen", Size(200, 200)), nullptr);

    auto* badge = dynamic_cast<BadgeComp*>(helper.getNodeByName("badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_NE(helper.getNodeByName("title"), nullptr);
    // The sub-layout's members bind in the component's helper, not the screen's.
    EXPECT_EQ(helper.getNodeByName("icon"), nullptr);
    ASSERT_NE(badge->getViewHelper().getNodeByName("icon"), nullptr);
    EXPECT_EQ(badge->getViewHelper().getNodeByName("icon")->getTag(), 51);
    EXPECT_EQ(badge->bindCount, 1);

    // Its button dispatches through the component's helper.
    auto* button = dynamic_cast<MenuItem*>(badge->getViewHelper().getNodeByName("button"));
    ASSERT_NE(button, nullptr);
    button->activate();
    EXPECT_TRUE(outer.empty());

    // It got the animation manager of its own file; the screen's helper has the screen's.
    kilnbuilder::KLBAnimationManager* own = badge->getViewHelper().getAnimationManager();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->getSequenceId("Pulse"), -1);
    EXPECT_EQ(own->getSequenceId("Open"), -1);
    EXPECT_NE(helper.getAnimationManager()->getSequenceId("Open"), -1);

    // Custom properties of the record are stored by kind.
    const AttrDictionary& props = badge->getCustomProperties();
    EXPECT_EQ(props.getValue("count").toInt(), 7);
    EXPECT_EQ(props.getValue("caption").toString(), "Hi");

    auto* plain = dynamic_cast<PlainComp*>(helper.getNodeByName("plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->received, helper.getAnimationManager());
    EXPECT_TRUE(plain->getCustomProperties().empty());
    EXPECT_EQ(journal(), (std::vector<std::string> { "bind icon 51", "plain bound", "badge onPress 1" }));
    EXPECT_EQ(badge->componentName(), "");
}

TEST_F(ViewComponent, CustomPropertiesAreStoredByKind)
{
    BadgeComp* comp = BadgeComp::create();
    struct Case {
        const char* name;
        Value value;
        bool stored;
        int32_t kind;
        std::string text;
    };
    const Case cases[] = {
        { "byte", Value(static_cast<unsigned char>(200)), true, AttrValueType::Int, "200" },
        { "int", Value(-5), true, AttrValueType::Int, "-5" },
        { "unsigned", Value(9u), true, AttrValueType::Int, "9" },
        { "large unsigned", Value(4000000000u), true, AttrValueType::Long, "4000000000" },
        { "float", Value(1.5f), true, AttrValueType::Float, "" },
        { "double", Value(2.25), true, AttrValueType::Double, "" },
        { "bool", Value(true), true, AttrValueType::Bool, "" },
        { "string", Value("text"), true, AttrValueType::String, "text" },
        { "list", Value(ValueVector { Value(1) }), false, 0, "" },
        { "map", Value(ValueMap { { "a", Value(1) } }), false, 0, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(comp->onAssignKLBCustomProperty(comp, c.name, c.value), c.stored) << c.name;
        const AttrDictionary& props = comp->getCustomProperties();
        EXPECT_EQ(props.contains(c.name), c.stored) << c.name;
        if (!c.stored)
            continue;
        EXPECT_EQ(props.getValue(c.name).getValueType(), c.kind) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(props.getValue(c.name).toString(), c.text) << c.name;
        }
    }
    EXPECT_FLOAT_EQ(comp->getCustomProperties().getValue("float").toFloat(), 1.5f);
    EXPECT_DOUBLE_EQ(comp->getCustomProperties().getValue("double").toDouble(), 2.25);
    EXPECT_TRUE(comp->getCustomProperties().getValue("bool").toBool());
}

TEST_F(ViewComponent, FailedInitGivesTheReaderNoNode)
{
    KlbiDocument doc;
    doc.root = record("KLNode");
    doc.root.children.push_back(record("BrokenComp", 5));
    writeLayout("Broken", doc);
    ostrel::ViewHelper helper;
    Node* owner = Node::create();
    EXPECT_EQ(helper.loadLayout(owner, "Broken"), nullptr);
    EXPECT_EQ(owner->getChildrenCount(), 0u);

    // A class no loader is registered for fails the whole read.
    KlbiDocument unknown;
    unknown.root = record("KLNode");
    unknown.root.children.push_back(record("GhostComp"));
    writeLayout("Ghost", unknown);
    testing::internal::CaptureStdout();
    EXPECT_EQ(helper.loadLayout(owner, "Ghost"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no corresponding node loader for GhostComp"), std::string::npos) << out;
}

TEST_F(ViewComponent, CreateFromOwnLayoutChecksTheRootClass)
{
    BadgeComp* badge = createViewComponentFromLayout<BadgeComp>("Badge", Size(100, 100));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getTag(), 50);
    EXPECT_EQ(badge->getViewHelper().getNodeByName("icon")->getTag(), 51);
    ASSERT_NE(badge->getViewHelper().getAnimationManager(), nullptr);
    EXPECT_NE(badge->getViewHelper().getAnimationManager()->getSequenceId("Pulse"), -1);
    EXPECT_NE(badge->getViewHelper().getAnimationManagerWithSequence("Pulse"), nullptr);

    EXPECT_EQ(createViewComponentFromLayout<BadgeComp>("Screen", Size(100, 100)), nullptr);
    EXPECT_EQ(createViewComponentFromLayout<PlainComp>("Badge", Size(100, 100)), nullptr);
    EXPECT_EQ(createViewComponentFromLayout<BadgeComp>("Missing", Size(100, 100)), nullptr);
}

TEST_F(ViewComponent, RegistryKeepsLoadersTheLibraryAlreadyHas)
{
    auto* library = kilnbuilder::NodeLoaderLibrary::getInstance();
    ViewComponentLoaderRegistry& registry = getViewComponentLoaderRegistry();
    const auto before = registry.getLoaders();
    EXPECT_EQ(before.count("BadgeComp"), 1u);
    kilnbuilder::NodeLoader* badgeLoader = library->getNodeLoader("BadgeComp");
    ASSERT_NE(badgeLoader, nullptr);

    // An application loader registered first under a component name wins.
    kilnbuilder::NodeLoader* fixed = kilnbuilder::NodeLoader::loader();
    library->registerNodeLoader("LateComp", fixed);
    registry.registerLoader("LateComp",
        [] { return static_cast<kilnbuilder::NodeLoader*>(CVViewComponentLoader<PlainComp>::loader()); });
    // A later registration under one name replaces the earlier factory.
    registry.registerLoader("OtherComp",
        [] { return static_cast<kilnbuilder::NodeLoader*>(CVViewComponentLoader<PlainComp>::loader()); });
    registry.registerLoader("OtherComp",
        [] { return static_cast<kilnbuilder::NodeLoader*>(CVViewComponentLoader<BadgeComp>::loader()); });
    registerViewComponentLoaders();
    EXPECT_EQ(library->getNodeLoader("LateComp"), fixed);
    EXPECT_EQ(library->getNodeLoader("BadgeComp"), badgeLoader);
    ASSERT_NE(library->getNodeLoader("OtherComp"), nullptr);
    EXPECT_NE(dynamic_cast<CVViewComponentLoader<BadgeComp>*>(library->getNodeLoader("OtherComp")), nullptr);

    // Another library gets every entry.
    kilnbuilder::NodeLoaderLibrary* own = kilnbuilder::NodeLoaderLibrary::newEmptyNodeLoaderLibrary();
    registerViewComponentLoaders(own);
    EXPECT_NE(dynamic_cast<CVViewComponentLoader<PlainComp>*>(own->getNodeLoader("LateComp")), nullptr);
    EXPECT_NE(own->getNodeLoader("BrokenComp"), nullptr);

    registry.unregisterLoader("LateComp");
    registry.unregisterLoader("OtherComp");
    EXPECT_EQ(registry.getLoaders().size(), before.size());
}

} // namespace
} // namespace ostrel
