// Ten particle systems of 500 live particles each, one whole director frame per
// iteration (scheduler update of every system, then visit and render). The visible case
// re-uploads each system's vertex buffer once per frame; the hidden case simulates
// the same particles and uploads nothing (counter "uploads" per frame).
#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Texture2D.h"

#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kiln;

constexpr int kSystems = 10;
constexpr int kParticles = 500;

// The hidden window's back buffer stands in for the window; nothing is shown.
class BenchView : public GLView {
public:
    BenchView() { setFrameSize(64, 64); }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { }
};

void frames(benchmark::State& state, bool visible)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    Director* director = Director::getInstance();
    auto* view = new BenchView();
    director->setOpenGLView(view);
    view->release();
    director->setProjection(Director::Projection::_2D);

    auto* texture = new Texture2D();
    const unsigned char white[16]
        = { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 };
    texture->initWithData(white, sizeof(white), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));

    Scene* scene = Scene::create();
    for (int i = 0; i < kSystems; ++i) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(kParticles);
        system->setTexture(texture);
        system->setRandomSeed(static_cast<uint32_t>(i + 1));
        system->setDuration(ParticleSystem::DURATION_INFINITY);
        system->setLife(1000);
        system->setEmissionRate(1e6f);
        system->setStartSize(4);
        system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setStartColor(Color4F(1, 1, 1, 1));
        system->setEndColor(Color4F(1, 1, 1, 1));
        system->setSpeed(20);
        system->setAngleVar(180);
        system->setPosition(32, 32);
        system->setVisible(visible);
        scene->addChild(system);
    }
    director->runWithScene(scene);
    director->drawScene(); // enters the scene
    director->drawScene(); // fills every system

    double uploads = 0;
    for (auto _ : state) {
        GLCallCounter counter;
        director->drawScene();
        uploads += static_cast<double>(counter.count(GLCall::bufferSubData));
    }
    state.counters["uploads"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
    state.counters["particles"] = static_cast<double>(kSystems * kParticles);

    texture->release();
    Director::destroyInstance();
    PoolManager::destroyInstance();
}

void BM_ParticlesVisible(benchmark::State& state)
{
    frames(state, true);
}

void BM_ParticlesHidden(benchmark::State& state)
{
    frames(state, false);
}

BENCHMARK(BM_ParticlesVisible)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesHidden)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
