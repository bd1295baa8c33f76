// usersForMappings over a stored list of 5,000 users and 1,000 mappings: the linear
// search per mapping, printed (the budget for this size is 50 ms).
#include "ostrel/login/UserManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void usersForMappings(benchmark::State& state)
{
    const auto stored = static_cast<size_t>(state.range(0));
    const auto asked = static_cast<size_t>(state.range(1));
    ostrel::UserManager manager;
    ostrel::CorvaneLoginUsers users;
    for (size_t i = 0; i < stored; ++i)
        users.push_back(std::make_shared<ostrel::CorvaneLoginUser>(
            i + 1, std::vector<ostrel::CorvaneLoginUserMapping> { { "id-" + std::to_string(i), "fb" } }));
    manager.addUsers(users);
    std::vector<ostrel::CorvaneLoginUserMapping> mappings;
    for (size_t i = 0; i < asked; ++i)
        mappings.push_back({ "id-" + std::to_string((i * 7919) % stored), "fb" });
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.usersForMappings(mappings));
}

} // namespace

BENCHMARK(usersForMappings)->Args({ 5000, 1000 })->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
