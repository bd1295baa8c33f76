// The audio engine under load, on OpenAL Soft's null device:
// - BM_Play2d: the cost of one play2d of a loaded file (must stay well under 1 ms: the
//   main thread only picks a source and queues the start; decoding is elsewhere).
// - BM_FrameWithStreams: one main-loop frame (the scheduler's update, which runs the
//   engine's update) while N three-minute songs stream; the frame time must not grow with
//   N, since each stream is refilled by its own thread. The counter pcm_bytes_per_stream
//   is what a streamed file keeps in memory: three 50 ms buffers, not the whole song.
// Sound files are made once with sox and oggenc (scripts/install-deps.sh installs them).
#include "kiln/audio/AudioCache.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/AudioEngineImpl.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/Scheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiln::experimental::AudioEngine;

std::string makeOgg(const std::string& name, double seconds)
{
    const std::string dir = (std::filesystem::temp_directory_path() / "brimvale-bench-audio").string();
    std::filesystem::create_directories(dir);
    const std::string ogg = dir + "/" + name + ".ogg";
    if (std::filesystem::exists(ogg)) {
        return ogg;
    }
    const std::string wav = dir + "/" + name + ".wav";
    const std::string command = "sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds)
        + " sine 440 vol 0.5 && oggenc -Q -q 0 -o '" + ogg + "' '" + wav + "' && rm -f '" + wav + "'";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    return ogg;
}

void pump(double seconds)
{
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        scheduler->update(1.0f / 60);
    }
}

void shutdown()
{
    AudioEngine::end();
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

void BM_Play2d(benchmark::State& state)
{
    const std::string path = makeOgg("short", 0.5);
    if (path.empty()) {
        state.SkipWithError("sox or oggenc is missing");
        return;
    }
    bool loaded = false;
    AudioEngine::preload(path, [&](bool) { loaded = true; });
    while (!loaded) {
        pump(0.05);
    }
    for (auto _ : state) {
        int id = AudioEngine::play2d(path);
        state.PauseTiming();
        benchmark::DoNotOptimize(id);
        AudioEngine::stop(id);
        state.ResumeTiming();
    }
    shutdown();
}
BENCHMARK(BM_Play2d)->Unit(benchmark::kMicrosecond);

void BM_FrameWithStreams(benchmark::State& state)
{
    const auto streams = static_cast<int>(state.range(0));
    const std::string path = makeOgg("song", 180.0);
    if (path.empty()) {
        state.SkipWithError("sox or oggenc is missing");
        return;
    }
    for (int i = 0; i < streams; ++i) {
        AudioEngine::play2d(path);
    }
    pump(0.5); // loads, starts every stream
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        state.ResumeTiming();
    }
    if (streams > 0) {
        const kiln::experimental::AudioCache* cache = AudioEngine::getImpl()->findCache(path);
        double held = 0;
        for (int i = 0; i < kiln::experimental::QUEUEBUFFER_NUM; ++i) {
            held += cache->_queBufferSize[i];
        }
        state.counters["pcm_bytes_per_stream"] = held;
        state.counters["streamed"] = cache->isStreamed() ? 1 : 0;
        state.counters["playing"] = static_cast<double>(AudioEngine::getPlayingAudioCount());
    }
    shutdown();
}
BENCHMARK(BM_FrameWithStreams)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond)->Iterations(120);

} // namespace

int main(int argc, char** argv)
{
    // No sound hardware is needed: OpenAL Soft mixes into its null device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
