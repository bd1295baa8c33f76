// Recycling table view costs:
//  - scrolling a list costs the same whatever its length: one step of 25 points through a
//    list of 1,000 or 100,000 rows touches only the rows entering and leaving the view
//    (BM_ScrollStep), and the whole scroll creates only the cells one view can show, a
//    row cut at each edge included ("cells_created": 10 for 8 rows of view);
//  - a reload recycles every shown cell and refills the view (BM_Reload).
// Needs an X display (run under xvfb-run); without one the cases report an error.
#include "kiln/base/Director.h"
#include "kiln/extensions/TableView.h"
#include "kiln/renderer/GLProgramCache.h"

#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

namespace {

using kiln::extension::TableView;
using kiln::extension::TableViewCell;

bool ensureGl()
{
    static bool ready = [] {
        if (!bench::ensureGlContext(64, 64))
            return false;
        kiln::GLProgramCache::getInstance();
        kiln::Director::getInstance();
        return true;
    }();
    return ready;
}

class Rows : public kiln::extension::TableViewDataSource {
public:
    explicit Rows(ssize_t count)
        : count(count)
    {
    }
    kiln::Size cellSizeForTable(TableView*) override { return kiln::Size(320, 50); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    ssize_t count;
    long created = 0;
};

void BM_ScrollStep(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Rows rows(state.range(0));
    TableView* table = TableView::create(&rows, kiln::Size(320, 400));
    table->retain();
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->reloadData();
    const float bottom = table->minContainerOffset().y;
    float y = bottom;
    for (auto _ : state) {
        y += 25;
        if (y > 0)
            y = bottom;
        table->setContentOffset(kiln::Vec2(0, y));
    }
    state.counters["cells_created"] = static_cast<double>(rows.created);
    table->release();
}
BENCHMARK(BM_ScrollStep)->Arg(1000)->Arg(100000);

void BM_Reload(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Rows rows(state.range(0));
    TableView* table = TableView::create(&rows, kiln::Size(320, 400));
    table->retain();
    for (auto _ : state)
        table->reloadData(true);
    state.counters["cells_created"] = static_cast<double>(rows.created);
    table->release();
}
BENCHMARK(BM_Reload)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
