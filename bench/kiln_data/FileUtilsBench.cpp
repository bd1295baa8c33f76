// Name resolution is cached: after the first answer a name costs one map lookup under
// the mutex, never a file-system probe. 100,000 resolutions of 100 names from two
// threads must make exactly 100 probes (the "probes" counter).
#include "kiln/platform/FileUtilsLinux.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class ProbedFileUtils : public kiln::FileUtilsLinux {
public:
    bool isFileExistInternal(const std::string& path) const override
    {
        ++probes;
        return FileUtilsLinux::isFileExistInternal(path);
    }
    mutable std::atomic<long> probes { 0 };
};

void BM_ResolveCachedNames(benchmark::State& state)
{
    constexpr int kNames = 100;
    constexpr int kResolutions = 100000;
    const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("kiln-bench-" + std::to_string(::getpid()));
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) {
        names.push_back("dir" + std::to_string(i % 10) + "/file" + std::to_string(i) + ".png");
        std::filesystem::create_directories(root / ("dir" + std::to_string(i % 10)));
        std::ofstream(root / names.back()) << "x";
    }

    ProbedFileUtils fu;
    fu.init();
    fu.setDefaultResourceRootPath(root.string() + "/");
    fu.setSearchPaths({});

    long probes = 0;
    for (auto _ : state) {
        fu.purgeCachedEntries();
        fu.probes = 0;
        const auto resolve = [&](int offset) {
            for (int i = 0; i < kResolutions / 2; ++i)
                benchmark::DoNotOptimize(fu.fullPathForFilename(names[(i + offset) % kNames]));
        };
        std::thread other(resolve, 50);
        resolve(0);
        other.join();
        probes = fu.probes;
    }
    state.counters["probes"] = static_cast<double>(probes);
    state.counters["names"] = kNames;
    state.SetItemsProcessed(state.iterations() * kResolutions);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ResolveCachedNames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
