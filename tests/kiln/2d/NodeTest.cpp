// The node tree: child order, lookup, path search, scene membership, lifecycle cascades
// and components.
#include "kiln/2d/Node.h"
#include "kiln/2d/Component.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using test::EngineTest;

class NodeTest : public EngineTest { };

std::vector<std::string> childNames(Node* parent)
{
    std::vector<std::string> names;
    for (Node* child : parent->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

Node* named(const std::string& name)
{
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeTest, FloatZOrdersSortStablyAtMostOncePerVisit)
{
    Node* parent = Node::create();
    parent->addChild(named("one"), 1.0f);
    parent->addChild(named("half"), 0.5f);
    parent->addChild(named("zero"), 0.0f);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(childNames(parent), (std::vector<std::string> { "zero", "half", "one" }));
    EXPECT_EQ(parent->getSortCount(), 1u);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(parent->getSortCount(), 1u) << "no reorder, no sort";

    // Equal z keeps the order of addition, also after reorderChild to a sibling's z.
    Node* list = Node::create();
    for (const char* name : { "a", "b", "c" }) {
        list->addChild(named(name), 1.0f);
    }
    Node* d = named("d");
    list->addChild(d, 0.0f);
    list->reorderChild(d, 1.0f);
    list->sortAllChildren();
    EXPECT_EQ(childNames(list), (std::vector<std::string> { "a", "b", "c", "d" }));
    list->getChildByName("a")->setLocalZOrder(1.0f); // unchanged: nothing happens
    list->getChildByName("b")->setLocalZOrder(2.0f);
    list->sortAllChildren();
    EXPECT_EQ(childNames(list), (std::vector<std::string> { "a", "c", "d", "b" }));
}

TEST_F(NodeTest, LookupByTagAndName)
{
    Node* parent = Node::create();
    Node* unnamed = Node::create();
    parent->addChild(unnamed, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), unnamed);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName(""), nullptr) << "a never-named child has hash 0";
    Node* empty = Node::create();
    empty->setName("");
    parent->addChild(empty);
    EXPECT_EQ(parent->getChildByName(""), empty);
    parent->addChild(named("x"));
    EXPECT_EQ(parent->getChildByName("x")->getName(), "x");
    EXPECT_EQ(parent->getChildrenCount(), 3);
    EXPECT_EQ(unnamed->getDescription(), "<Node | Tag = 7");

    parent->removeChildByTag(7);
    parent->removeChildByName("x");
    parent->removeChildByName("missing");
    EXPECT_EQ(parent->getChildrenCount(), 1);
}

TEST_F(NodeTest, EnumerateChildrenPaths)
{
    Node* root = Node::create();
    Node* a = named("a");
    Node* other = named("other");
    root->addChild(a);
    root->addChild(other);
    a->addChild(named("item1"));
    a->addChild(named("b"));
    other->addChild(named("b"));
    root->addChild(named("item2"));
    a->getChildByName("b")->addChild(named("item33"));

    auto collect = [&](const std::string& path) {
        std::vector<Node*> found;
        const bool stopped = root->enumerateChildren(path, [&](Node* n) {
            found.push_back(n);
            return false;
        });
        EXPECT_FALSE(stopped);
        return found;
    };

    // Recursive: a node's own children before the subtrees below them.
    std::vector<std::string> names;
    for (Node* n : collect("//item[0-9]+")) {
        names.push_back(n->getName());
    }
    EXPECT_EQ(names, (std::vector<std::string> { "item2", "item1", "item33" }));

    auto ab = collect("a/b");
    ASSERT_EQ(ab.size(), 1u);
    EXPECT_EQ(ab[0]->getParent(), a);

    // "name/.." searches "[[:alnum:]]+/name": grandchildren named b under any child.
    EXPECT_EQ(collect("b/..").size(), 2u);

    // A callback returning true ends the search.
    int calls = 0;
    EXPECT_TRUE(root->enumerateChildren("//.*", [&](Node*) { return ++calls == 2; }));
    EXPECT_EQ(calls, 2);

    // A malformed pattern finds nothing instead of throwing.
    EXPECT_FALSE(root->enumerateChildren("//item[", [](Node*) { return true; }));
    EXPECT_FALSE(root->enumerateChildren("(", [](Node*) { return true; }));
}

TEST_F(NodeTest, GetSceneOnlyInsideAScene)
{
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    EXPECT_EQ(c->getScene(), scene);
    EXPECT_EQ(scene->getScene(), nullptr);
    Node* loose = Node::create();
    Node* inner = Node::create();
    loose->addChild(inner);
    EXPECT_EQ(inner->getScene(), nullptr);
    EXPECT_EQ(loose->getScene(), nullptr);
}

TEST_F(NodeTest, LifecycleCascadesRunInOrder)
{
    std::vector<std::string> log;
    Node* root = named("root");
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    root->addChild(a);
    a->addChild(b);
    root->addChild(c);
    for (Node* n : { root, a, b, c }) {
        const std::string name = n->getName();
        Node* parent = n->getParent();
        n->setOnEnterCallback([&log, name, parent] {
            log.push_back("enter " + name + (parent && parent->isRunning() ? " (parent running)" : ""));
        });
        n->setOnExitCallback([&log, name, parent] {
            log.push_back("exit " + name + (parent && parent->isRunning() ? " (parent running)" : ""));
        });
        n->setOnEnterTransitionDidFinishCallback([&log, name] { log.push_back("finish " + name); });
        n->setOnExitTransitionDidStartCallback([&log, name] { log.push_back("start " + name); });
    }
    root->retain();
    root->onEnter();
    EXPECT_TRUE(b->isRunning());
    root->onEnterTransitionDidFinish();
    root->onExitTransitionDidStart();
    root->onExit();
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(log,
        (std::vector<std::string> { "enter root", "enter a", "enter b", "enter c", "finish root", "finish a",
            "finish b", "finish c", "start root", "start a", "start b", "start c", "exit root", "exit a",
            "exit b", "exit c" }));

    // A child added to a running parent whose transition finished gets both notifications at once.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    log.clear();
    Node* late = Node::create();
    late->setOnEnterCallback([&] { log.push_back("enter late"); });
    late->setOnEnterTransitionDidFinishCallback([&] { log.push_back("finish late"); });
    root->addChild(late);
    EXPECT_EQ(log, (std::vector<std::string> { "enter late", "finish late" }));
    root->onExit();
    root->release();
}

TEST_F(NodeTest, RemovingSiblingsDuringOnEnterIsSafe)
{
    Node* root = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    root->addChild(first);
    root->addChild(second);
    bool secondEntered = false;
    second->setOnEnterCallback([&] { secondEntered = true; });
    first->setOnEnterCallback([&] { root->removeChild(second); });
    root->onEnter();
    EXPECT_FALSE(secondEntered);
    EXPECT_EQ(root->getChildrenCount(), 1);
    root->onExit();
}

TEST_F(NodeTest, CleanupStopsTimersAndUpdatesOfTheSubtree)
{
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->onEnter();
    int fired = 0;
    child->schedule([&](float) { ++fired; }, 0, "tick");
    child->scheduleUpdate();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isUpdateScheduled(child));
    root->onExit();
    root->cleanup();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(scheduler->isUpdateScheduled(child));
}

TEST_F(NodeTest, SwappingTheSchedulerDropsTimers)
{
    Node* node = Node::create();
    node->schedule([](float) {}, 1.0f, "t");
    node->setScheduler(node->getScheduler());
    EXPECT_TRUE(node->isScheduled("t")) << "same scheduler: kept";
    Scheduler* other = new Scheduler();
    Scheduler* original = node->getScheduler();
    node->setScheduler(other);
    EXPECT_FALSE(original->isScheduled("t", node));
    EXPECT_FALSE(node->isScheduled("t")) << "dropped, not moved";
    EXPECT_EQ(other->getReferenceCount(), 2);
    node->setScheduler(original);
    other->release();
}

TEST_F(NodeTest, UserObjectIsRetainedBeforeTheOldOneIsReleased)
{
    Node* node = Node::create();
    Node* object = Node::create();
    node->setUserObject(object);
    drainPool(); // node is gone now; it released the object
    node = Node::create();
    object = Node::create();
    node->retain();
    node->setUserObject(object);
    drainPool();
    node->setUserObject(object); // the only holder sets it again: it must survive
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(node->getUserObject(), object);
    node->release();
}

TEST_F(NodeTest, ComponentsAreTickedAndRemoved)
{
    struct Ticker : Component {
        int ticks = 0;
        int removed = 0;
        void update(float) override { ++ticks; }
        void onRemove() override { ++removed; }
    };
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Node* node = Node::create();
    auto* first = new Ticker();
    first->setName("c");
    auto* second = new Ticker();
    second->setName("c");
    EXPECT_TRUE(node->addComponent(first));
    node->unscheduleUpdate();
    EXPECT_FALSE(node->addComponent(second)) << "same name";
    EXPECT_TRUE(scheduler->isUpdateScheduled(node)) << "scheduled even when the add fails";
    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(first->ticks, 1);

    node->removeAllComponents();
    EXPECT_EQ(first->removed, 1);
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_FALSE(scheduler->isUpdateScheduled(node));

    // Removing one by one never unschedules the update.
    EXPECT_TRUE(node->addComponent(second));
    EXPECT_TRUE(node->removeComponent("c"));
    EXPECT_FALSE(node->removeComponent("c"));
    EXPECT_TRUE(scheduler->isUpdateScheduled(node));
    node->onExit();
    first->release();
    second->release();
}

} // namespace
} // namespace kiln
