// The realtime channel's cost per frame against the loopback router: the manager's
// update with an open, idle, joined connection (non-blocking service; the design asks for
// under 20 us per frame and never above 1 ms), and the round trip of a call with the
// client serviced once per millisecond, as p50 and p99 in milliseconds.
#include "wamp/WampRouter.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/realtime/IRealtimeLoginData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchLoginData : public ostrel::IRealtimeLoginData {
public:
    std::string userId() const override { return "1"; }
    std::string securityToken() const override { return "bench"; }
};

// A router and a manager joined to it.
struct Channel {
    brimvale::standin::WampRouter router;
    std::shared_ptr<ostrel::Scheduler> scheduler = std::make_shared<ostrel::Scheduler>();
    std::shared_ptr<ostrel::ConnectionManager> manager;

    bool open()
    {
        if (!router.start())
            return false;
        ostrel::ConnectionManager::Config config;
        config.pingInterval = 3600.0f;
        manager = std::make_shared<ostrel::ConnectionManager>(config);
        manager->setup(
            std::make_shared<ostrel::PlatformDeviceInfo>(), scheduler, std::make_shared<BenchLoginData>());
        manager->connect("ws://localhost:" + std::to_string(router.port()) + "/", "");
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            manager->update(0.001f);
            if (manager->getSession()->isJoined())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ~Channel()
    {
        if (manager)
            manager->shutdown();
        manager.reset();
        router.stop();
    }
};

void BM_IdleUpdate(benchmark::State& state)
{
    Channel channel;
    if (!channel.open()) {
        state.SkipWithError("could not join the loopback router");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        channel.manager->update(0.001f);
        worst = std::max(worst, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["max_us"] = worst;
}
BENCHMARK(BM_IdleUpdate)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_CallRoundTrip(benchmark::State& state)
{
    Channel channel;
    if (!channel.open()) {
        state.SkipWithError("could not join the loopback router");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        bool answered = false;
        const auto start = Clock::now();
        channel.manager->sendRpc(
            "test.echo", ostrel::AttrDictionary(),
            [&answered](ostrel::Petition, const ostrel::AttrList&, const ostrel::AttrDictionary&) {
                answered = true;
            },
            false);
        // One service per 1 ms frame, as the game's frame loop does.
        while (!answered) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            channel.manager->update(0.001f);
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
}
BENCHMARK(BM_CallRoundTrip)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
