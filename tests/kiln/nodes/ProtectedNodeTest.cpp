// Protected children: hidden from the ordinary child operations, drawn between the node's
// own content and its ordinary children, and always following the node's colour.
#include "kiln/2d/ProtectedNode.h"
#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

template <typename Base> class Logged : public Base {
public:
    static Logged* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* node = new Logged();
        node->init();
        node->_log = log;
        node->setName(name);
        node->autorelease();
        return node;
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { _log->push_back(this->getName()); }
    void onEnter() override
    {
        _log->push_back("enter " + this->getName());
        Base::onEnter();
    }
    void onExit() override
    {
        _log->push_back("exit " + this->getName());
        Base::onExit();
    }
    void cleanup() override
    {
        Base::cleanup();
        _log->push_back("cleanup " + this->getName());
    }

private:
    std::vector<std::string>* _log = nullptr;
};
using LoggedNode = Logged<Node>;
using LoggedProtected = Logged<ProtectedNode>;

class ProtectedNodeTest : public EngineTest {
protected:
    void visit(Node* root) { root->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0); }
    std::vector<std::string> log;
};

TEST_F(ProtectedNodeTest, ProtectedChildrenAreHiddenFromOrdinaryChildOperations)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    part->setName("part");
    node->addProtectedChild(part, 0, 7);
    Node* child = Node::create();
    node->addChild(child);

    EXPECT_EQ(node->getChildren().size(), 1u);
    EXPECT_EQ(node->getChildByTag(7), nullptr);
    EXPECT_EQ(node->getChildByName("part"), nullptr);
    int found = 0;
    node->enumerateChildren("//part", [&](Node*) { return ++found, false; });
    EXPECT_EQ(found, 0);
    EXPECT_EQ(node->getProtectedChildByTag(7), part);
    EXPECT_EQ(part->getParent(), node);

    node->removeAllChildren();
    EXPECT_EQ(node->getProtectedChildByTag(7), part);
    EXPECT_EQ(part->getParent(), node);
    node->removeProtectedChildByTag(7);
    EXPECT_EQ(node->getProtectedChildByTag(7), nullptr);
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST_F(ProtectedNodeTest, ProtectedChildrenDrawBetweenOwnContentAndOrdinaryChildren)
{
    LoggedProtected* node = LoggedProtected::create(&log, "self");
    node->addChild(LoggedNode::create(&log, "child 0"), 0);
    node->addChild(LoggedNode::create(&log, "child -1"), -1);
    node->addProtectedChild(LoggedNode::create(&log, "part 0"), 0);
    node->addProtectedChild(LoggedNode::create(&log, "part -1"), -1);
    node->addProtectedChild(LoggedNode::create(&log, "part 1"), 1);
    visit(node);
    EXPECT_EQ(
        log, (std::vector<std::string> { "child -1", "part -1", "self", "part 0", "part 1", "child 0" }));

    log.clear();
    node->reorderProtectedChild(node->getProtectedChildren().at(0), 5); // "part -1"
    visit(node);
    EXPECT_EQ(
        log, (std::vector<std::string> { "child -1", "self", "part 0", "part 1", "part -1", "child 0" }));
}

TEST_F(ProtectedNodeTest, AddingWithTheChildsOwnOrderTruncatesItAndKeepsTheTag)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    part->setLocalZOrder(2.7f);
    part->setTag(11);
    node->addProtectedChild(part);
    EXPECT_EQ(part->getLocalZOrder(), 2.0f);
    EXPECT_EQ(part->getTag(), 11);
}

TEST_F(ProtectedNodeTest, FadingWithoutCascadeStillFadesTheProtectedParts)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    Node* child = Node::create();
    node->addProtectedChild(part);
    node->addChild(child);
    ASSERT_FALSE(node->isCascadeOpacityEnabled());

    node->setOpacity(128);
    node->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(part->getDisplayedOpacity(), 128);
    EXPECT_EQ(part->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "ordinary children follow only when cascading";

    node->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    node->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(part->getDisplayedOpacity(), 255);
}

TEST_F(ProtectedNodeTest, ProtectedChildrenFollowTheLifecycle)
{
    LoggedProtected* node = LoggedProtected::create(&log, "self");
    node->retain();
    node->addProtectedChild(LoggedNode::create(&log, "a"));
    node->onEnter();
    node->onEnterTransitionDidFinish();
    LoggedNode* late = LoggedNode::create(&log, "late");
    node->addProtectedChild(late, 0, 3);
    EXPECT_TRUE(late->isRunning()) << "a part added to a running node enters at once";
    EXPECT_EQ(log, (std::vector<std::string> { "enter self", "enter a", "enter late" }));

    log.clear();
    node->removeProtectedChild(late);
    EXPECT_EQ(log, (std::vector<std::string> { "exit late", "cleanup late" }));

    log.clear();
    node->onExit();
    EXPECT_EQ(log, (std::vector<std::string> { "exit self", "exit a" }));

    log.clear();
    node->release();
    drainPool(); // destruction cleans the remaining parts up
    EXPECT_EQ(log, (std::vector<std::string> { "cleanup a" }));
}

TEST_F(ProtectedNodeTest, CameraMaskReachesProtectedChildren)
{
    ProtectedNode* node = ProtectedNode::create();
    Node* part = Node::create();
    node->addProtectedChild(part);
    node->setCameraMask(4);
    EXPECT_EQ(part->getCameraMask(), 4);
    node->setCameraMask(2, false);
    EXPECT_EQ(part->getCameraMask(), 4);
}

} // namespace
} // namespace kiln::test
