// The view helper: adding the layout root to its owner, member binding by name, selector
// dispatch by name (simple before full, default handler, late registration), timeline
// callbacks and failed loads.

#include "ViewTestSupport.h"

#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/MenuItem.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiNode;

class ViewHelper : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // A 120x80 root anchored at (0.25, 0.75) with two children under one member name,
        // one more member, three menu items and a timeline with owner callbacks.
        KlbiDocument doc;
        doc.root = record("KLNode", 100);
        doc.root.properties.push_back(KlbiBuilder::size("contentSize", 120, 80));
        doc.root.properties.push_back(
            KlbiBuilder::raw(2, "anchorPoint", { test::KlbiField::f(0.25), test::KlbiField::f(0.75) }));
        doc.root.children.push_back(record("KLNode", 1, 2, "twin"));
        doc.root.children.push_back(record("KLNode", 2, 2, "twin"));
        doc.root.children.push_back(record("KLNode", 3, 2, "badge"));
        for (auto [tag, selector] : { std::pair { 10, "onTap" }, { 11, "onBoth" }, { 12, "onNothing" } }) {
            KlbiNode item = record("KLMenuItemImage", tag, 2, selector);
            item.properties.push_back(block(selector, 2));
            doc.root.children.push_back(item);
        }
        doc.sequences.push_back({ 1, "Intro", 0, -1, { { 0.25, "onKey", 2 }, { 0.5, "onLate", 2 } }, {} });
        writeLayout("Panel", doc);

        KlbiDocument second;
        second.root = record("KLNode", 200);
        second.root.children.push_back(record("KLNode", 21, 2, "extra"));
        second.root.children.push_back(record("KLNode", 22, 2, "badge"));
        writeLayout("Second", second);
    }
    MenuItem* item(ostrel::ViewHelper& helper, const std::string& name)
    {
        return dynamic_cast<MenuItem*>(helper.getNodeByName(name));
    }
};

TEST_F(ViewHelper, LoadAddsRootToOwnerAndBindsFirstNodePerName)
{
    ostrel::ViewHelper helper;
    Node* owner = Node::create();
    owner->setAnchorPoint(Vec2(0.5f, 0.5f));
    Node* root = helper.loadLayout(owner, "Panel");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), owner);
    EXPECT_TRUE(owner->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(owner->getContentSize(), Size(120, 80));
    EXPECT_EQ(owner->getAnchorPoint(), Vec2(0.25f, 0.75f));

    ASSERT_NE(helper.getNodeByName("twin"), nullptr);
    EXPECT_EQ(helper.getNodeByName("twin")->getTag(), 1) << "the first node read under a name wins";
    EXPECT_EQ(helper.getNodeByName("badge")->getTag(), 3);
    EXPECT_EQ(helper.getNodeByName("Badge"), nullptr) << "exact names only";
    EXPECT_EQ(helper.getNodeByName("missing"), nullptr);

    // A second layout through the same helper adds to the same table.
    ASSERT_NE(helper.loadLayout(nullptr, "Second", Size(50, 50)), nullptr);
    EXPECT_EQ(helper.getNodeByName("extra")->getTag(), 21);
    EXPECT_EQ(helper.getNodeByName("badge")->getTag(), 3);

    // Bound nodes stay alive while the helper lives, even once out of the tree.
    Node* badge = helper.getNodeByName("badge");
    owner->removeAllChildren();
    drainPool();
    EXPECT_EQ(badge->getTag(), 3);
}

TEST_F(ViewHelper, OnlyListedMembersBindWhenNotAssigningAll)
{
    ostrel::ViewHelper helper;
    helper.setAssignAllMembers(false);
    helper.addMemberName("badge");
    ASSERT_NE(helper.loadLayout(nullptr, "Panel", Size(10, 10)), nullptr);
    EXPECT_NE(helper.getNodeByName("badge"), nullptr);
    EXPECT_EQ(helper.getNodeByName("twin"), nullptr);
}

TEST_F(ViewHelper, SelectorsDispatchByNameWhenTheyFire)
{
    ostrel::ViewHelper helper;
    std::vector<std::string> calls;
    helper.addSimpleSelector("onBoth", [&] { calls.push_back("simple onBoth"); });
    helper.addSelector(
        "onBoth", [&](Ref*, int32_t, const std::string& name) { calls.push_back("full " + name); });
    Node* owner = Node::create();
    ASSERT_NE(helper.loadLayout(owner, "Panel"), nullptr);

    // Registered after loading: still found, with the sender and event code 1.
    Ref* seen = nullptr;
    helper.addSelector("onTap", [&](Ref* sender, int32_t code, const std::string& name) {
        seen = sender;
        calls.push_back(name + " " + std::to_string(code));
    });
    item(helper, "onTap")->activate();
    item(helper, "onBoth")->activate();
    item(helper, "onNothing")->activate(); // no handler, no default handler: nothing
    EXPECT_EQ(calls, (std::vector<std::string> { "onTap 1", "simple onBoth" }));
    EXPECT_EQ(seen, helper.getNodeByName("onTap"));

    calls.clear();
    helper.setDefaultHandler([&](const std::string& name) { calls.push_back("default " + name); });
    item(helper, "onNothing")->activate();
    // Control events travel with their code through the same dispatcher.
    ostrel::ViewHelper::Impl* impl = helper.getImpl();
    auto control = impl->onResolveKLBKLControlSelector(impl, "onTap");
    (impl->*control)(nullptr, 32, "onTap");
    EXPECT_EQ(calls, (std::vector<std::string> { "default onNothing", "onTap 32" }));

    // Replacing a whole table leaves the caller's table as it was.
    ostrel::ViewHelper::SelectorMap table { { "onNothing",
        [&](Ref*, int32_t, const std::string&) { calls.push_back("table"); } } };
    helper.setSelectors(table);
    EXPECT_EQ(table.size(), 1u);
    calls.clear();
    item(helper, "onTap")->activate();
    item(helper, "onNothing")->activate();
    EXPECT_EQ(calls, (std::vector<std::string> { "default onTap", "table" }));
}

TEST_F(ViewHelper, TimelineCallbacksReachCallFuncSelectorsOrTheDefault)
{
    std::vector<std::string> calls;
    Node* root = nullptr;
    {
        ostrel::ViewHelper helper;
        Scene* scene = runPlainScene();
        Node* owner = Node::create();
        scene->addChild(owner);
        root = helper.loadLayout(owner, "Panel");
        ASSERT_NE(root, nullptr);
        helper.addCallFuncSelector("onKey", [&](Node* sender, const std::string& name) {
            calls.push_back(name + "#" + std::to_string(sender->getTag()));
        });
        helper.setDefaultHandler([&](const std::string& name) { calls.push_back("default " + name); });
        kilnbuilder::KLBAnimationManager* manager = helper.getAnimationManagerWithSequence("Intro");
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager, helper.getAnimationManager());
        EXPECT_EQ(helper.getAnimationManagerWithSequence("Nope"), nullptr);
        manager->runAnimationsForSequenceNamed("Intro");
        frame(0);
        run(0.6f);
        EXPECT_EQ(calls, (std::vector<std::string> { "onKey#100", "default onLate" }));
        owner->removeAllChildren();
    }
    drainPool();
}

TEST_F(ViewHelper, FailedLoadReturnsNullAndAddsNothing)
{
    KlbiDocument bad;
    bad.root = record("KLNode");
    bad.root.children.push_back(record("NoSuchClass"));
    writeLayout("Unknown", bad);

    ostrel::ViewHelper helper;
    Node* owner = Node::create();
    EXPECT_EQ(helper.loadLayout(owner, "Missing"), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(helper.loadLayout(owner, "Unknown"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no corresponding node loader for NoSuchClass"), std::string::npos) << out;
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    EXPECT_FALSE(owner->isIgnoreAnchorPointForPosition());
    // A helper that failed still loads afterwards.
    EXPECT_NE(helper.loadLayout(owner, "Panel"), nullptr);
}

} // namespace
} // namespace ostrel
