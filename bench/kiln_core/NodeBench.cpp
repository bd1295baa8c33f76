// Name lookup among many siblings (the hash is compared before the string) and visiting
// many children without a reorder (no sort at all: the "sorts" counter must stay 0).
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

kiln::Node* makeParent(int children)
{
    kiln::Node* parent = kiln::Node::create();
    parent->retain();
    for (int i = 0; i < children; ++i) {
        kiln::Node* child = kiln::Node::create();
        // Shared prefix: a string compare alone would have to read most of every name.
        child->setName("sibling_with_a_long_common_prefix_" + std::to_string(i));
        parent->addChild(child);
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return parent;
}

void BM_GetChildByName(benchmark::State& state)
{
    kiln::Node* parent = makeParent(static_cast<int>(state.range(0)));
    const std::string last = "sibling_with_a_long_common_prefix_" + std::to_string(state.range(0) - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parent->getChildByName(last));
    }
    parent->release();
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}
BENCHMARK(BM_GetChildByName)->Arg(1000);

void BM_VisitWithoutReorder(benchmark::State& state)
{
    kiln::Node* parent = makeParent(static_cast<int>(state.range(0)));
    parent->visit(nullptr, kiln::Mat4::IDENTITY, 0); // the one sort after the additions
    const uint32_t sortsBefore = parent->getSortCount();
    for (auto _ : state) {
        parent->visit(nullptr, kiln::Mat4::IDENTITY, 0);
    }
    state.counters["sorts"] = static_cast<double>(parent->getSortCount() - sortsBefore);
    parent->release();
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}
BENCHMARK(BM_VisitWithoutReorder)->Arg(1000);

} // namespace
