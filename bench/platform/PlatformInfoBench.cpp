// Device facts are asked for on every request and tracking event, so each one is
// computed once and kept: a later answer costs a string copy. These pairs show the kept
// answer next to the work it saves.
#include "ostrel/platform/DeviceIdentity.h"
#include "ostrel/platform/PlatformDeviceInfo.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

PlatformDeviceInfo& device()
{
    static PlatformDeviceInfo info;
    return info;
}

void BM_DeviceUidKept(benchmark::State& state)
{
    device().getDeviceUid();
    for (auto _ : state)
        benchmark::DoNotOptimize(device().getDeviceUid());
}
BENCHMARK(BM_DeviceUidKept);

void BM_DeviceUidComputed(benchmark::State& state)
{
    const std::string fallback = device().getDirInfo().getAppDataDir() + PlatformDeviceInfo::generatedIdFile;
    for (auto _ : state) {
        const std::string id = DeviceIdentity::machineId(PlatformDeviceInfo::machineIdPath, fallback);
        benchmark::DoNotOptimize(DeviceIdentity::deriveUid(id, "brimvale"));
    }
}
BENCHMARK(BM_DeviceUidComputed);

void BM_RequestFacts(benchmark::State& state)
{
    // What request set-up reads for every request.
    IDeviceInfo& info = device();
    for (auto _ : state) {
        benchmark::DoNotOptimize(info.getPlatform());
        benchmark::DoNotOptimize(info.getOSVersion());
        benchmark::DoNotOptimize(info.getAppInfo().getVersion());
        benchmark::DoNotOptimize(info.getAppInfo().getLanguage());
        benchmark::DoNotOptimize(info.getCPUInfo().getProcessorName());
        benchmark::DoNotOptimize(info.getCPUInfo().getFrequency());
    }
}
BENCHMARK(BM_RequestFacts);

void BM_Reachability(benchmark::State& state)
{
    // Not kept: connectivity changes while the game runs.
    PlatformNetworkInfo network;
    for (auto _ : state)
        benchmark::DoNotOptimize(network.getReachability());
}
BENCHMARK(BM_Reachability);

} // namespace

BENCHMARK_MAIN();
