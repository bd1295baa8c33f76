// The framework's node loaders as launch registers them (the engine bridge, then the
// registration function) in the process-wide loader library, and a layout file with a
// node of every registered name read through it: a view component that claims a fixed
// name does not take it over.
#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/application/FrameworkNodeLoaders.h"
#include "ostrel/button/CVButton.h"
#include "ostrel/efk/EffectEmitter.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/richtext/CVRichText.h"
#include "ostrel/sprite/CVTiledSprite.h"
#include "ostrel/sprite/KLCorvaneLoginUserSprite.h"
#include "ostrel/view/CVSafeArea.h"
#include "ostrel/view/CVViewComponentLoader.h"
#include "ostrel/view/KLDownloadedSprite.h"
#include "ostrel/view/LayoutLoading.h"
#include "support/TempDir.h"

#include "kiln/2d/ClippingNode.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/KLBackgroundSprite.h"
#include "kiln/extensions/KLPatternSprite.h"
#include "kiln/extensions/KLTouchableNodeWithDelay.h"
#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiln::kilnbuilder;

class FrameworkLoaders : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        // A component class that claims a fixed framework name, and one of its own.
        auto plainLoader = []() -> NodeLoader* { return NodeLoader::loader(); };
        ostrel::getViewComponentLoaderRegistry().registerLoader("KLTouchableNode", plainLoader);
        ostrel::getViewComponentLoaderRegistry().registerLoader("TestPanelComp", plainLoader);
        ostrel::BridgeHelperKiln::init();
        ostrel::registerFrameworkNodeLoaders();
    }
    void TearDown() override
    {
        ostrel::getViewComponentLoaderRegistry().unregisterLoader("KLTouchableNode");
        ostrel::getViewComponentLoaderRegistry().unregisterLoader("TestPanelComp");
        ostrel::BridgeHelperKiln::shutdown();
        NodeLoaderLibrary::destroyInstance();
        kiln::FileUtils::getInstance()->setReadHook(nullptr);
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        GlDirectorFixture::TearDown();
    }
    brimvale::test::TempDir dir;
    std::vector<std::string> searchPaths;
};

TEST_F(FrameworkLoaders, EveryRegisteredNameLoadsItsNode)
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    // One clipping loader object serves both spellings.
    ASSERT_NE(library->getNodeLoader("KLClippingNode"), nullptr);
    EXPECT_EQ(library->getNodeLoader("KLClippingNode"), library->getNodeLoader("ClipingNode"));
    EXPECT_EQ(library->getNodeLoader("CVLabel"), library->getNodeLoader("BVLabel"));
    // The two background names do not share one.
    EXPECT_NE(library->getNodeLoader("CVBackgroundSprite"), library->getNodeLoader("KLBackgroundSprite"));

    struct Row {
        const char* name;
        bool (*isExpected)(kiln::Node*);
    };
    const Row rows[] = {
        { "CVLabel", [](kiln::Node* n) { return dynamic_cast<ostrel::CVLabel*>(n) != nullptr; } },
        { "BVLabel", [](kiln::Node* n) { return dynamic_cast<ostrel::CVLabel*>(n) != nullptr; } },
        { "CVButton", [](kiln::Node* n) { return dynamic_cast<ostrel::CVButton*>(n) != nullptr; } },
        { "CVRichText", [](kiln::Node* n) { return dynamic_cast<ostrel::CVRichText*>(n) != nullptr; } },
        { "KLClippingNode", [](kiln::Node* n) { return dynamic_cast<kiln::ClippingNode*>(n) != nullptr; } },
        { "ClipingNode", [](kiln::Node* n) { return dynamic_cast<kiln::ClippingNode*>(n) != nullptr; } },
        { "CVSafeArea", [](kiln::Node* n) { return dynamic_cast<ostrel::CVSafeArea*>(n) != nullptr; } },
        { "KLDownloadedSprite",
            [](kiln::Node* n) { return dynamic_cast<ostrel::KLDownloadedSprite*>(n) != nullptr; } },
        { "KLTouchableNode",
            [](kiln::Node* n) {
                return dynamic_cast<kiln::extension::KLTouchableNodeWithDelay*>(n) != nullptr;
            } },
        { "CVActivityIndicator",
            [](kiln::Node* n) { return dynamic_cast<kiln::extension::CVActivityIndicator*>(n) != nullptr; } },
        { "EffekseerEmitter", [](kiln::Node* n) { return dynamic_cast<efk::EffectEmitter*>(n) != nullptr; } },
        { "CVBackgroundSprite",
            [](kiln::Node* n) { return dynamic_cast<kiln::extension::KLBackgroundSprite*>(n) != nullptr; } },
        { "KLBackgroundSprite",
            [](kiln::Node* n) { return dynamic_cast<kiln::extension::KLBackgroundSprite*>(n) != nullptr; } },
        { "KLPatternSprite",
            [](kiln::Node* n) { return dynamic_cast<kiln::extension::KLPatternSprite*>(n) != nullptr; } },
        { "KLCorvaneLoginUserSprite",
            [](kiln::Node* n) { return dynamic_cast<ostrel::KLCorvaneLoginUserSprite*>(n) != nullptr; } },
        { "CVTiledSprite", [](kiln::Node* n) { return dynamic_cast<ostrel::CVTiledSprite*>(n) != nullptr; } },
    };
    KlbiDocument doc;
    doc.root.className = "KLNode";
    for (const Row& row : rows) {
        ASSERT_NE(library->getNodeLoader(row.name), nullptr) << row.name;
        KlbiNode child;
        child.className = row.name;
        child.properties.push_back(KlbiBuilder::size("contentSize", 40, 30));
        doc.root.children.push_back(child);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
    brimvale::test::writeFile(dir.path() / "AllFramework.klbi", std::string(bytes.begin(), bytes.end()));

    kiln::Node* owner = kiln::Node::create();
    kiln::Node* root = ostrel::loadLayoutInto("AllFramework", owner, kiln::Size(200, 200), false);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_TRUE(rows[i].isExpected(root->getChildren().at(i))) << rows[i].name;

    // The view-component registry comes after the fixed loaders and does not replace them.
    EXPECT_NE(library->getNodeLoader("TestPanelComp"), nullptr);

    // Registering again (a restart) keeps one loader per name and the shared clipping one.
    ostrel::registerFrameworkNodeLoaders();
    EXPECT_EQ(library->getNodeLoader("KLClippingNode"), library->getNodeLoader("ClipingNode"));
    EXPECT_EQ(library->getNodeLoader("CVLabel"), library->getNodeLoader("BVLabel"));
}

} // namespace
