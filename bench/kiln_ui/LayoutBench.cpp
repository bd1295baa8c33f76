// Layout container costs:
//  - placing a vertical line grows with its children (BM_LayoutAfterChange), while a layout
//    asked again with nothing changed does no work at all (BM_LayoutUnchanged: flat in the
//    number of children);
//  - the clipping rectangle is cached until the layout moves or resizes
//    (BM_ClippingRectCached against BM_ClippingRectRecomputed).
// Needs an X display (run under xvfb-run); without one the cases report an error.
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/ui/Layout.h"

#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

namespace {

using kiln::ui::Layout;
using kiln::ui::Widget;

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

Layout* column(int children)
{
    Layout* layout = Layout::create();
    layout->retain();
    layout->setLayoutType(Layout::Type::VERTICAL);
    layout->setContentSize(kiln::Size(100, 1000));
    for (int i = 0; i < children; ++i) {
        Widget* child = Widget::create();
        child->ignoreContentAdaptWithSize(false);
        child->setContentSize(kiln::Size(50, 10));
        layout->addChild(child);
    }
    return layout;
}

void BM_LayoutAfterChange(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Layout* layout = column(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        layout->forceDoLayout();
    }
    layout->release();
}
BENCHMARK(BM_LayoutAfterChange)->Arg(10)->Arg(100)->Arg(1000);

void BM_LayoutUnchanged(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Layout* layout = column(static_cast<int>(state.range(0)));
    layout->forceDoLayout();
    for (auto _ : state) {
        layout->doLayout();
    }
    layout->release();
}
BENCHMARK(BM_LayoutUnchanged)->Arg(10)->Arg(100)->Arg(1000);

void BM_ClippingRectCached(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Layout* layout = column(0);
    layout->setClippingEnabled(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout->getClippingRect());
    }
    layout->release();
}
BENCHMARK(BM_ClippingRectCached);

void BM_ClippingRectRecomputed(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    Layout* layout = column(0);
    layout->setClippingEnabled(true);
    float width = 100;
    for (auto _ : state) {
        width = width > 200 ? 100 : width + 1; // a resize marks the rectangle dirty
        layout->setContentSize(kiln::Size(width, 100));
        benchmark::DoNotOptimize(layout->getClippingRect());
    }
    layout->release();
}
BENCHMARK(BM_ClippingRectRecomputed);

} // namespace

BENCHMARK_MAIN();
