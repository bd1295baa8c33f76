// Renderer::render with 10,000 one-quad commands per frame: one material (one batch,
// two uploads per flush) and 10,000 distinct materials (the batch table grows once).
// Heap allocations per frame are counted with a replaced operator new; the viewport is
// 1x1 so that the software rasteriser does not dominate the CPU time.
#include "kiln/base/Director.h"
#include "kiln/base/RefPtr.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Renderer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// The replaced operator new and delete below pair malloc with free; GCC cannot see that
// they belong together and warns at every new-expression that the pair is mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long long> allocations { 0 };

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace kiln;

constexpr int kQuads = 10000;

struct Frame {
    std::vector<V3F_C4B_T2F_Quad> quads = std::vector<V3F_C4B_T2F_Quad>(kQuads);
    std::vector<QuadCommand> commands = std::vector<QuadCommand>(kQuads);
    std::vector<RefPtr<GLProgramState>> states;
    Renderer renderer;
    GLuint texture = 0;

    explicit Frame(bool distinctMaterials)
    {
        renderer.initGLView();
        glGenTextures(1, &texture);
        glViewport(0, 0, 1, 1);
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP");
        for (int i = 0; i < kQuads; ++i)
            states.emplace_back(
                distinctMaterials || i == 0 ? GLProgramState::create(program) : states[0].get());
    }
    ~Frame() { glDeleteTextures(1, &texture); }

    void draw()
    {
        for (int i = 0; i < kQuads; ++i) {
            commands[i].init(
                0, texture, states[i].get(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[i], 1, Mat4::IDENTITY, 0);
            renderer.addCommand(&commands[i]);
        }
        renderer.render();
    }
};

void runFrames(benchmark::State& state, bool distinct)
{
    if (!bench::ensureGlContext()) {
        state.SkipWithError("no GL context (set DISPLAY or run under xvfb-run)");
        return;
    }
    Director::getInstance();
    Frame frame(distinct);
    frame.draw(); // warm-up: queues, batch table and uniform caches reach their size
    const int capacityAfterWarmUp = frame.renderer.getBatchTableCapacity();

    GLCallCounter counter;
    long long allocationsInFrames = 0;
    long long frames = 0;
    for (auto _ : state) {
        frame.renderer.clearDrawStats();
        const long long before = allocations.load();
        frame.draw();
        allocationsInFrames += allocations.load() - before;
        ++frames;
    }
    const double flushes = static_cast<double>(frames);
    state.counters["batches"] = static_cast<double>(frame.renderer.getDrawnBatches());
    state.counters["uploads_per_flush"] = static_cast<double>(counter.count(GLCall::bufferData)) / flushes;
    state.counters["allocs_per_frame"] = static_cast<double>(allocationsInFrames) / flushes;
    state.counters["batch_table"] = frame.renderer.getBatchTableCapacity();
    state.counters["batch_table_grew"] = frame.renderer.getBatchTableCapacity() != capacityAfterWarmUp;
}

void BM_RenderOneMaterial(benchmark::State& state)
{
    runFrames(state, false);
}

void BM_RenderDistinctMaterials(benchmark::State& state)
{
    runFrames(state, true);
}

BENCHMARK(BM_RenderOneMaterial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDistinctMaterials)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
