// Emission and connection costs of the framework's signals: connecting makes one
// allocation, an emission one snapshot of the connected items, and priority insertion
// is linear in the number of connections.
#include "ostrel/signal/Signal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_SignalEmit(benchmark::State& state)
{
    ostrel::Signal<int> signal;
    std::vector<ostrel::SignalConnection> connections;
    int sum = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        connections.push_back(signal.connect([&sum](int v) { sum += v; }));
    for (auto _ : state) {
        signal.emit(1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(10)->Arg(100);

void BM_PrioritizedConnectDisconnect(benchmark::State& state)
{
    ostrel::PrioritizedSignal<> signal;
    std::vector<ostrel::SignalConnection> base;
    for (int64_t i = 0; i < state.range(0); ++i)
        base.push_back(signal.connect([] {}, static_cast<int32_t>(i % 7) * 100));
    for (auto _ : state) {
        ostrel::SignalConnection c = signal.connect([] {}, 250);
        c.disconnect();
    }
}
BENCHMARK(BM_PrioritizedConnectDisconnect)->Arg(10)->Arg(100);

} // namespace
