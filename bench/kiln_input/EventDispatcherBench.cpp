// Touch dispatch over many scene-graph listeners: the tree is walked again only when
// drawing order changed, so steady dispatch costs the same however often it runs.
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/Touch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kiln;

// A running scene with `count` nodes, each with one one-by-one touch listener that
// looks at the touch and does not claim it.
class Stage {
public:
    explicit Stage(int count)
    {
        Director* director = Director::getInstance();
        _dispatcher = director->getEventDispatcher();
        _dispatcher->setEnabled(true);
        _scene = Scene::create();
        _scene->retain();
        director->runWithScene(_scene);
        director->drawScene();
        for (int i = 0; i < count; ++i) {
            Node* node = Node::create();
            _scene->addChild(node, static_cast<float>(i % 7));
            auto* listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](Touch* t, Event*) { return t->getID() < 0; };
            _dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
            _nodes.push_back(node);
        }
        _touch = new Touch();
        _touch->setTouchInfo(0, 10, 10);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~Stage()
    {
        _touch->release();
        _scene->release();
        Director::destroyInstance();
    }

    void dispatchBegan()
    {
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({ _touch });
        _dispatcher->dispatchEvent(&event);
    }
    EventDispatcher* dispatcher() const { return _dispatcher; }
    Node* node(size_t i) const { return _nodes[i]; }

private:
    EventDispatcher* _dispatcher = nullptr;
    Scene* _scene = nullptr;
    Touch* _touch = nullptr;
    std::vector<Node*> _nodes;
};

void BM_TouchDispatchWithoutTreeChanges(benchmark::State& state)
{
    Stage stage(2000);
    stage.dispatchBegan(); // first dispatch sorts once
    const uint64_t walksBefore = stage.dispatcher()->getSceneGraphWalkCount();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            stage.dispatchBegan();
    }
    state.counters["tree_walks"]
        = static_cast<double>(stage.dispatcher()->getSceneGraphWalkCount() - walksBefore);
    state.counters["dispatches"] = static_cast<double>(state.iterations() * state.range(0));
}
BENCHMARK(BM_TouchDispatchWithoutTreeChanges)->Arg(1)->Arg(1000);

void BM_TouchDispatchAfterDirtyNode(benchmark::State& state)
{
    Stage stage(2000);
    stage.dispatchBegan();
    const uint64_t walksBefore = stage.dispatcher()->getSceneGraphWalkCount();
    uint64_t marks = 0;
    for (auto _ : state) {
        stage.dispatcher()->setDirtyForNode(stage.node(marks % 2000));
        ++marks;
        stage.dispatchBegan();
        stage.dispatchBegan();
    }
    // One walk per dirty mark, however many dispatches follow it.
    state.counters["walks_per_mark"]
        = static_cast<double>(stage.dispatcher()->getSceneGraphWalkCount() - walksBefore)
        / static_cast<double>(marks);
}
BENCHMARK(BM_TouchDispatchAfterDirtyNode);

} // namespace

BENCHMARK_MAIN();
