#pragma once

// Shared pieces of the layout-reader tests: a fixture with a fresh loader library and a
// temporary asset folder, and recording owner, node and listener classes.

#include "../../EngineTest.h"
#include "support/TempDir.h"

#include "kiln/2d/Node.h"
#include "kiln/editor-support/kilnbuilder/KLBFile.h"
#include "kiln/editor-support/kilnbuilder/KLBFileLoader.h"
#include "kiln/editor-support/kilnbuilder/KLBMemberVariableAssigner.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"
#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::kilnbuilder::test {

inline std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

inline std::string nameOf(Node* node)
{
    return node ? "#" + std::to_string(node->getTag()) : "null";
}

// Node that takes custom properties and hears its own load.
class RecordingNode : public Node, public KLBMemberVariableAssigner, public NodeLoaderListener {
public:
    static RecordingNode* create()
    {
        auto* node = new RecordingNode();
        node->autorelease();
        return node;
    }
    bool onAssignKLBMemberVariable(Ref*, const char*, Node*) override { return false; }
    bool onAssignKLBCustomProperty(Ref*, const char* name, const Value& value) override
    {
        events().push_back("custom " + nameOf(this) + " " + name + "=" + value.asString() + " children "
            + std::to_string(getChildrenCount()));
        custom[name] = value;
        return takeCustom;
    }
    void onNodeLoaded(Node* node, NodeLoader*) override
    {
        ++loadedCount;
        events().push_back("loaded " + nameOf(node));
    }
    ValueMap custom;
    bool takeCustom = true;
    int loadedCount = 0;
};

class RecordingNodeLoader : public NodeLoader {
public:
    static RecordingNodeLoader* loader()
    {
        auto* l = new RecordingNodeLoader();
        l->autorelease();
        return l;
    }

protected:
    Node* createNode(Node*, KLBReader*) override { return RecordingNode::create(); }
    void onHandlePropTypeBlock(Node*, Node*, const char*, BlockData* data, KLBReader*) override
    {
        events().push_back(data ? "block " + data->selectorName : "block none");
        if (data) {
            lastTarget = data->target;
        }
    }
    void onHandlePropTypeBlockControl(Node*, Node*, const char*, BlockControlData* data, KLBReader*) override
    {
        events().push_back(data ? "control " + data->selectorName + " " + std::to_string(data->controlEvents)
                                : "control none");
        if (data) {
            lastTarget = data->target;
        }
    }

public:
    Ref* lastTarget = nullptr;
};

class RecordingOwner : public Ref, public KLBMemberVariableAssigner, public KLBSelectorResolver {
public:
    bool onAssignKLBMemberVariable(Ref*, const char* name, Node* node) override
    {
        events().push_back(std::string("bind ") + name + " " + nameOf(node) + " children "
            + std::to_string(node->getChildrenCount()));
        return true;
    }
    SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref*, const char* name) override
    {
        return std::string(name) == "onTap" ? static_cast<SEL_MenuHandler>(&RecordingOwner::onTap) : nullptr;
    }
    SEL_ControlHandler onResolveKLBKLControlSelector(Ref*, const char* name) override
    {
        return std::string(name) == "onPress" ? static_cast<SEL_ControlHandler>(&RecordingOwner::onPress)
                                              : nullptr;
    }
    void onTap(Ref*, const std::string&) { }
    void onPress(Ref*, int, const std::string&) { }
};

// The reader's own fallback assigner, resolver and listener.
class RecordingHelpers : public KLBMemberVariableAssigner,
                         public KLBSelectorResolver,
                         public NodeLoaderListener {
public:
    bool onAssignKLBMemberVariable(Ref*, const char* name, Node*) override
    {
        events().push_back(std::string("helper bind ") + name);
        return true;
    }
    bool onAssignKLBCustomProperty(Ref*, const char* name, const Value&) override
    {
        events().push_back(std::string("helper custom ") + name);
        return true;
    }
    SEL_MenuHandler onResolveKLBKLMenuItemSelector(Ref*, const char* name) override
    {
        events().push_back(std::string("helper resolve ") + name);
        return static_cast<SEL_MenuHandler>(&RecordingOwner::onTap);
    }
    SEL_ControlHandler onResolveKLBKLControlSelector(Ref*, const char* name) override
    {
        events().push_back(std::string("helper resolve control ") + name);
        return nullptr;
    }
    void onNodeLoaded(Node* node, NodeLoader*) override
    {
        events().push_back("listener loaded " + nameOf(node));
    }
};

class KlbTest : public kiln::test::EngineTest {
protected:
    void SetUp() override
    {
        events().clear();
        library = NodeLoaderLibrary::newEmptyNodeLoaderLibrary();
        library->retain();
        library->registerNodeLoader("KLNode", NodeLoader::loader());
        library->registerNodeLoader("RecNode", recLoader = RecordingNodeLoader::loader());
        library->registerNodeLoader("KLBFile", KLBFileLoader::loader());
        FileUtils::getInstance()->setSearchPaths({ dir.path().string() });
    }
    void TearDown() override
    {
        library->release();
        FileUtils::getInstance()->purgeCachedEntries();
        EngineTest::TearDown();
    }

    void writeLayout(const std::string& name, const KlbiDocument& doc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KlbiBuilder::build(doc, bytes, &error)) << error;
        brimvale::test::writeFile(dir.path() / name, std::string(bytes.begin(), bytes.end()));
    }

    static std::vector<uint8_t> encode(const KlbiDocument& doc)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(KlbiBuilder::build(doc, bytes));
        return bytes;
    }

    static std::shared_ptr<Data> dataOf(const std::vector<uint8_t>& bytes)
    {
        auto data = std::make_shared<Data>();
        data->copy(bytes.data(), ssize_t(bytes.size()));
        return data;
    }

    static KlbiNode node(int tag, std::string className = "KLNode")
    {
        KlbiNode n;
        n.className = std::move(className);
        n.properties.push_back(KlbiBuilder::integer("tag", tag));
        return n;
    }

    brimvale::test::TempDir dir;
    NodeLoaderLibrary* library = nullptr;
    RecordingNodeLoader* recLoader = nullptr;
};

} // namespace kiln::kilnbuilder::test
