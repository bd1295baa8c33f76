// One Scheduler::update over N targets with per-frame updates plus N interval timers.
// The cost per target must stay flat as N grows (hash lookups, plain lists, no ordering
// work for priority 0); the counters report nanoseconds per target.
#include "kiln/base/PoolManager.h"
#include "kiln/base/Scheduler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Target {
    int updates = 0;
    void update(float) { ++updates; }
};

void BM_SchedulerUpdate(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    auto* scheduler = new kiln::Scheduler();
    std::vector<Target> targets(count);
    std::vector<int> timerTargets(count);
    int fired = 0;
    for (size_t i = 0; i < count; ++i) {
        scheduler->scheduleUpdate(&targets[i], 0, false);
        scheduler->schedule([&fired](float) { ++fired; }, &timerTargets[i], 0.0f, false, "tick");
    }
    scheduler->update(0.016f);
    for (auto _ : state) {
        scheduler->update(0.016f);
    }
    benchmark::DoNotOptimize(fired);
    state.SetComplexityN(static_cast<int64_t>(count));
    state.counters["ns_per_target"] = benchmark::Counter(static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    scheduler->release();
    kiln::PoolManager::destroyInstance();
}
BENCHMARK(BM_SchedulerUpdate)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

// Scheduling and unscheduling many targets: hash lookups, no list scans for priority 0.
void BM_SchedulerScheduleUnschedule(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    auto* scheduler = new kiln::Scheduler();
    std::vector<Target> targets(count);
    for (auto _ : state) {
        for (auto& target : targets) {
            scheduler->scheduleUpdate(&target, 0, false);
            scheduler->schedule([](float) {}, &target, 1.0f, false, "t");
        }
        for (auto& target : targets) {
            scheduler->unscheduleAllForTarget(&target);
        }
    }
    state.SetComplexityN(static_cast<int64_t>(count));
    scheduler->release();
    kiln::PoolManager::destroyInstance();
}
BENCHMARK(BM_SchedulerScheduleUnschedule)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
