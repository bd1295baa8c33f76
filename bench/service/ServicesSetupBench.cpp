// The services record set up with this game's switches and no network (no request is
// made), then shut down: set-up is mostly thread starts (the two services clients and
// the three work threads), shutdown joins every thread. Targets: set-up under 100 ms,
// shutdown under 1 s.
#include "ostrel/service/Services.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_SetupAndShutdown(benchmark::State& state)
{
    ostrel::FrameworkConfiguration config = ostrel::FrameworkConfiguration::forThisGame();
    ostrel::Services::onReady = [] {};
    double setUp = 0;
    double shutDown = 0;
    for (auto _ : state) {
        ostrel::Services::configure(config);
        const auto began = std::chrono::steady_clock::now();
        ostrel::Services::initialize();
        const auto ready = std::chrono::steady_clock::now();
        ostrel::Services::getInstance().shutdown();
        const auto done = std::chrono::steady_clock::now();
        setUp += std::chrono::duration<double, std::milli>(ready - began).count();
        shutDown += std::chrono::duration<double, std::milli>(done - ready).count();
    }
    state.counters["setup_ms"] = setUp / static_cast<double>(state.iterations());
    state.counters["shutdown_ms"] = shutDown / static_cast<double>(state.iterations());
    ostrel::Services::onReady = nullptr;
}
BENCHMARK(BM_SetupAndShutdown)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
