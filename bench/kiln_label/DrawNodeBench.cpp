// An unchanged draw node per frame: three draws and no uploads (GL calls counted).
#include "kiln/2d/DrawNode.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Renderer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kiln;

void BM_UnchangedDrawNodeFrame(benchmark::State& state)
{
    if (!bench::ensureGlContext()) {
        state.SkipWithError("no GL context (set DISPLAY or run under xvfb-run)");
        return;
    }
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    renderer->initGLView();
    DrawNode* node = DrawNode::create();
    node->retain();
    const Vec2 square[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    node->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    node->drawPoint(Vec2(0, 0), 1, Color4F(1, 1, 1, 1));
    node->drawLine(Vec2(0, 0), Vec2(1, 1), Color4F(1, 1, 1, 1));
    node->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    GLCallCounter counter;
    long long frames = 0;
    for (auto _ : state) {
        renderer->clearDrawStats();
        node->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        ++frames;
    }
    state.counters["uploads_per_frame"] = static_cast<double>(counter.count(GLCall::bufferData)) / frames;
    state.counters["draws_per_frame"] = static_cast<double>(counter.count(GLCall::drawArrays)) / frames;
    node->release();
}

} // namespace

BENCHMARK(BM_UnchangedDrawNodeFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
