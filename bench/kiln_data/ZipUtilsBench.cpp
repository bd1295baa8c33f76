// Inflation grows its block by doubling: a 5 MiB output from the 256 KiB first block
// takes log2(8 MiB / 256 KiB) = 5 growth steps (the "growth_steps" counter), not a
// number that rises with the output size.
#include "kiln/base/ZipUtils.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<unsigned char> gzipOf(size_t size)
{
    std::vector<unsigned char> content(size);
    uint32_t x = 1;
    for (auto& b : content) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>((x >> 16) % 23);
    }
    z_stream s {};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&s, size) + 32);
    s.next_in = content.data();
    s.avail_in = static_cast<uInt>(size);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

void BM_InflateMemory(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<unsigned char> packed = gzipOf(size);
    double steps = 0;
    for (auto _ : state) {
        unsigned char* out = nullptr;
        const ssize_t n
            = kiln::ZipUtils::inflateMemory(packed.data(), static_cast<ssize_t>(packed.size()), &out);
        if (n != static_cast<ssize_t>(size))
            state.SkipWithError("wrong size");
        steps = std::log2(static_cast<double>(malloc_usable_size(out)) / (256 * 1024));
        std::free(out);
    }
    state.counters["growth_steps"] = std::floor(steps);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_InflateMemory)->Arg(200 << 10)->Arg(5 << 20)->Arg(40 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
