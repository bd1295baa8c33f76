// List widget costs:
//  - scrolling a 1,000-row list of three kinds of row through its whole length creates kind
//    cells only for the rows visible at once ("kind_cells_created" stays at visible rows x 3,
//    whatever the length scrolled), and each step costs the same at any position;
//  - switching a multi-kind cell between kinds creates nothing ("kind_cells_created" 0 per
//    switch): it only toggles visibility and fills the shown kind.
#include "ostrel/view/KLSimpleTableView.h"
#include "ostrel/view/MultiCellView.h"

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

int gCellsCreated = 0;

template <int Height> class KindCell : public kiln::extension::TableViewCell {
public:
    static KindCell* create()
    {
        ++gCellsCreated;
        return kiln::createAutoreleased(new KindCell(), [](KindCell* c) { return c->init(); });
    }
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(320, Height);
        return size;
    }
    void setData(int value) { shown = value; }
    int shown = 0;
};

using Row = ostrel::MultiCellView<KindCell<30>, KindCell<60>, KindCell<90>>;
using List = ostrel::KLSimpleTableView<Row>;

std::vector<Row::Item> rows(int count)
{
    std::vector<Row::Item> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            items.emplace_back(std::in_place_index<0>, i);
            break;
        case 1:
            items.emplace_back(std::in_place_index<1>, i);
            break;
        default:
            items.emplace_back(std::in_place_index<2>, i);
            break;
        }
    }
    return items;
}

void BM_ScrollMultiKindList(benchmark::State& state)
{
    gCellsCreated = 0;
    List* list = List::create(kiln::Size(320, 480), List::Vertical);
    list->retain();
    list->setData(rows(1000), false);
    kiln::extension::TableView* table = list->getTableView();
    const float top = table->minContainerOffset().y;
    const float bottom = table->maxContainerOffset().y;
    float y = top;
    for (auto _ : state) {
        y += 7.0f;
        if (y > bottom)
            y = top;
        table->setContentOffset(kiln::Vec2(0, y));
    }
    state.counters["kind_cells_created"] = gCellsCreated;
    state.counters["scrolled_points"] = benchmark::Counter(7.0 * static_cast<double>(state.iterations()));
    list->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_ScrollMultiKindList);

void BM_SwitchKind(benchmark::State& state)
{
    Row* cell = Row::create();
    cell->retain();
    const std::vector<Row::Item> items = rows(3);
    gCellsCreated = 0;
    size_t i = 0;
    for (auto _ : state) {
        cell->setData(items[i++ % 3]);
        benchmark::DoNotOptimize(cell->getShownKind());
    }
    state.counters["kind_cells_created"] = gCellsCreated;
    cell->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_SwitchKind);

} // namespace

BENCHMARK_MAIN();
