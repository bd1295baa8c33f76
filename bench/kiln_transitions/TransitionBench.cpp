// Frame cost of a fade-over transition, which draws the outgoing scene and captures the
// incoming scene into its render texture every frame, against a plain transition frame
// that draws the same two scenes directly. Whole frames through Director::mainLoop on a
// hidden 320x240 window, time moved by hand 1/60 s per frame; the transitions last far
// longer than the measurement. On the shared build machine (Release, Mesa llvmpipe under
// Xvfb): plain 1.44 ms (1.08 ms CPU) and fade-over 1.83 ms (1.50 ms CPU) per frame.
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/LayerGradient.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/TransitionScene.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/extensions/KLTransitionFadeOver.h"
#include "kiln/platform/GLView.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace kiln;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Draws into the hidden window's back buffer; nothing is shown.
class BenchView : public GLView {
public:
    static BenchView* create()
    {
        auto* view = new BenchView();
        view->setFrameSize(kWidth, kHeight);
        view->autorelease();
        return view;
    }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { glFinish(); }
};

std::chrono::steady_clock::time_point s_now;

// A gradient background with a grid of 48 coloured tiles.
Scene* makeScene(const Color4B& tint)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerGradient::create(tint, Color4B(0, 0, 0, 255)));
    for (int i = 0; i < 48; ++i) {
        LayerColor* tile = LayerColor::create(Color4B(tint.r, tint.g, uint8_t(i * 5), 200), 30, 30);
        tile->setPosition(float(10 + (i % 8) * 38), float(10 + (i / 8) * 38));
        scene->addChild(tile);
    }
    return scene;
}

template <typename MakeTransition> void runFrames(benchmark::State& state, MakeTransition make)
{
    if (!bench::ensureGlContext(kWidth, kHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    Director::setSteadyClock([] { return s_now; });
    Director* director = Director::getInstance();
    director->setOpenGLView(BenchView::create());
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(makeScene(Color4B(255, 0, 0, 255)));
    director->mainLoop();
    director->replaceScene(make(makeScene(Color4B(0, 255, 0, 255))));
    for (int i = 0; i < 3; ++i) {
        s_now += std::chrono::microseconds(16667);
        director->mainLoop();
    }
    for (auto _ : state) {
        s_now += std::chrono::microseconds(16667);
        director->mainLoop();
    }
    Director::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    Director::setSteadyClock(nullptr);
}

void BM_PlainTransitionFrame(benchmark::State& state)
{
    runFrames(state, [](Scene* in) { return TransitionScene::create(1000.0f, in); });
}
BENCHMARK(BM_PlainTransitionFrame)->Unit(benchmark::kMicrosecond);

void BM_FadeOverTransitionFrame(benchmark::State& state)
{
    runFrames(state, [](Scene* in) { return extension::KLTransitionFadeOver::create(1000.0f, in); });
}
BENCHMARK(BM_FadeOverTransitionFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
