// One frame of the action manager with 10,000 running interval actions, spread over many
// nodes (one action each) or over few nodes (ten each), plus the same load made of eased
// sequences, which step through two wrapper levels per action.
// Instruction counts: run under valgrind --tool=callgrind with
// --toggle-collect='kiln::ActionManager::update(float)' and divide by the calls.
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

constexpr int kActions = 10000;
// Long enough that no action ends while the benchmark runs.
constexpr float kDuration = 1.0e9f;

void runFrames(benchmark::State& state, int actionsPerNode, const std::function<kiln::Action*()>& make)
{
    std::vector<kiln::Node*> nodes;
    for (int i = 0; i < kActions / actionsPerNode; ++i) {
        kiln::Node* node = kiln::Node::create();
        node->retain();
        node->onEnter();
        for (int a = 0; a < actionsPerNode; ++a) {
            node->runAction(make());
        }
        nodes.push_back(node);
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    kiln::ActionManager* manager = kiln::Director::getInstance()->getActionManager();
    manager->update(0.0f); // first ticks
    for (auto _ : state) {
        manager->update(1.0f / 60.0f);
    }
    state.counters["actions"] = kActions;
    for (kiln::Node* node : nodes) {
        node->onExit();
        node->release();
    }
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

void BM_ActionManagerUpdate(benchmark::State& state)
{
    runFrames(state, static_cast<int>(state.range(0)),
        [] { return kiln::MoveBy::create(kDuration, kiln::Vec2(100.0f, 50.0f)); });
}
BENCHMARK(BM_ActionManagerUpdate)->Arg(1)->Arg(10);

void BM_ActionManagerUpdateEasedSequences(benchmark::State& state)
{
    runFrames(state, static_cast<int>(state.range(0)), [] {
        return kiln::EaseInOut::create(kiln::Sequence::create(kiln::FadeTo::create(kDuration, 0),
                                           kiln::RotateBy::create(kDuration, 90.0f), nullptr),
            2.0f);
    });
}
BENCHMARK(BM_ActionManagerUpdateEasedSequences)->Arg(1)->Arg(10);

} // namespace
BENCHMARK_MAIN();
