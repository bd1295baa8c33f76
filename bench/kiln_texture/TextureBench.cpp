// Texture loading costs:
//  - a cache hit is one map lookup: 1,000,000 addImage hits decode once ("decodes");
//  - asynchronous loading keeps decoding off the main thread: the mean and worst frame
//    of a paced 60 fps loop while 50 PNGs of 1024 x 1024 load, against an idle frame
//    ("ratio" = mean / idle, "worst_ratio"); only the uploads run on the main thread;
//  - a DDS whose blocks the GL takes is used in place: no allocation beyond the
//    image object and its source buffer ("allocations").
// Needs an X display (run under xvfb-run); without one the GL cases report an error.
#include "kiln/base/Configuration.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern "C" void* __libc_malloc(size_t size);

namespace {

std::atomic<bool> gCountAllocations { false };
std::atomic<long> gAllocations { 0 };

} // namespace

// Counts the allocations made while counting is on.
extern "C" void* malloc(size_t size)
{
    if (gCountAllocations.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

bool ensureGl()
{
    static bool ready = [] {
        if (!bench::ensureGlContext(64, 64))
            return false;
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        kiln::Configuration::getInstance()->setValue("gl.max_texture_size", std::to_string(maxSize));
        kiln::Configuration::getInstance()->setValue("gl.supports_S3TC", "true");
        kiln::GLProgramCache::getInstance(); // built once, before anything is timed
        return true;
    }();
    return ready;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string makePng(int width, int height, uint8_t seed)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, pngWrite, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 13 + y * 7 + seed);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::filesystem::path benchDir()
{
    static const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("kiln-texture-bench-" + std::to_string(::getpid()));
    static bool made = [] {
        std::filesystem::create_directories(dir);
        kiln::FileUtils::getInstance()->addSearchPath(dir.string(), true);
        return true;
    }();
    (void)made;
    return dir;
}

void BM_AddImageHits(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    std::ofstream(benchDir() / "hit.png", std::ios::binary) << makePng(64, 64, 1);
    auto* cache = new kiln::TextureCache();
    const uint64_t before = kiln::Image::decodeCount();
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i)
            benchmark::DoNotOptimize(cache->addImage("hit.png"));
    }
    state.counters["decodes"] = static_cast<double>(kiln::Image::decodeCount() - before);
    state.SetItemsProcessed(state.iterations() * 1000000);
    cache->release();
}
BENCHMARK(BM_AddImageHits)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AsyncLoadFrameTime(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    constexpr int kFiles = 50;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("async" + std::to_string(i) + ".png");
        std::ofstream(benchDir() / names.back(), std::ios::binary)
            << makePng(1024, 1024, static_cast<uint8_t>(i));
    }
    using Clock = std::chrono::steady_clock;
    // One frame of a 60 fps loop: the scheduler's update and a little drawing, then the
    // wait for the next frame mark (as the application loop paces frames). Returns the
    // frame's length in microseconds.
    constexpr auto kInterval = std::chrono::microseconds(16667);
    auto frame = [&](kiln::Scheduler* scheduler) {
        const auto start = Clock::now();
        scheduler->update(1.0f / 60);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        std::this_thread::sleep_until(start + kInterval);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    double idle = 0, mean = 0, worst = 0;
    for (auto _ : state) {
        auto* scheduler = new kiln::Scheduler();
        auto* cache = new kiln::TextureCache();
        cache->setScheduler(scheduler);
        double idleSum = 0;
        for (int i = 0; i < 30; ++i)
            idleSum += frame(scheduler);
        idle = idleSum / 30;
        int done = 0;
        for (const std::string& name : names)
            cache->addImageAsync(name, [&](kiln::Texture2D*) { ++done; });
        double sum = 0;
        int frames = 0;
        worst = 0;
        while (done < kFiles) {
            const double t = frame(scheduler);
            sum += t;
            worst = std::max(worst, t);
            ++frames;
        }
        mean = sum / frames;
        cache->release();
        scheduler->release();
    }
    state.counters["idle_us"] = idle;
    state.counters["loading_mean_us"] = mean;
    state.counters["loading_worst_us"] = worst;
    state.counters["ratio"] = mean / std::max(idle, 1.0);
    state.counters["worst_ratio"] = worst / std::max(idle, 1.0);
}
BENCHMARK(BM_AsyncLoadFrameTime)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DdsInPlaceAllocations(benchmark::State& state)
{
    kiln::Configuration::getInstance()->setValue("gl.supports_S3TC", "true");
    // 256 x 128 DXT1 with 9 levels, written to a file and read through the file utilities.
    std::string file(128, '\0');
    std::memcpy(file.data(), "DDS ", 4);
    file[12] = static_cast<char>(128);
    file[17] = 1; // width 256
    file[28] = 9;
    std::memcpy(file.data() + 84, "DXT1", 4);
    file += std::string(16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 8 + 8, '\x11');
    const std::string path = (benchDir() / "levels.dds").string();
    std::ofstream(path, std::ios::binary) << file;
    long allocations = 0;
    for (auto _ : state) {
        gAllocations = 0;
        gCountAllocations = true;
        auto* image = new kiln::Image();
        const bool ok = image->initWithImageData(
            reinterpret_cast<const unsigned char*>(file.data()), static_cast<ssize_t>(file.size()));
        gCountAllocations = false;
        allocations = gAllocations;
        benchmark::DoNotOptimize(ok);
        image->release();
    }
    // The image object and the copy of the caller's bytes it keeps as its source.
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_DdsInPlaceAllocations);

} // namespace

BENCHMARK_MAIN();
