// Whole frames of 5,000 sprites of one texture through the director:
// - under a batch node with 1% of the sprites moving per frame: quads written, atlas
//   uploads and draw calls per frame (about 50, 1 and 1);
// - unbatched, still: the renderer's automatic batching gives one draw call, and the
//   visibility test is skipped for sprites whose transform did not change;
// - unbatched with 1% moving: visibility tests follow the moved sprites only.
// The view is small so that the software rasteriser does not dominate the CPU time.
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kiln;

constexpr int kSprites = 5000;
constexpr int kMovingPerFrame = kSprites / 100;

class BenchView : public GLView {
public:
    static BenchView* create()
    {
        auto* view = new BenchView();
        view->setFrameSize(64, 64);
        view->autorelease();
        return view;
    }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { }
};

// A running 64x64 scene and one 8x8 texture; everything is torn down afterwards.
class SpriteScene {
public:
    SpriteScene()
    {
        Configuration::getInstance()->setValue("gl.max_texture_size", Value(4096));
        director = Director::getInstance();
        director->setOpenGLView(BenchView::create());
        director->setProjection(Director::Projection::_2D);
        std::vector<unsigned char> pixels(8 * 8 * 4, 0xFF);
        texture = new Texture2D();
        texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
            Texture2D::PixelFormat::RGBA8888, 8, 8, Size(8, 8));
        scene = Scene::create();
        director->runWithScene(scene);
    }
    ~SpriteScene()
    {
        texture->release();
        Director::destroyInstance();
        PoolManager::destroyInstance();
    }

    Sprite* addSprite(Node* parent, int i)
    {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 4, 4));
        sprite->setPosition(static_cast<float>(i % 64), static_cast<float>((i / 64) % 64));
        parent->addChild(sprite);
        sprites.push_back(sprite);
        return sprite;
    }

    // Moves the next 1% of the sprites by one point.
    void moveSome(int frame)
    {
        for (int k = 0; k < kMovingPerFrame; ++k) {
            Sprite* sprite = sprites[static_cast<size_t>((frame * kMovingPerFrame + k) % kSprites)];
            const Vec2& p = sprite->getPosition();
            sprite->setPosition(p.x + ((frame & 1) ? -1.0f : 1.0f), p.y);
        }
    }

    Director* director = nullptr;
    Texture2D* texture = nullptr;
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;
};

void BM_BatchedSpritesOnePercentMoving(benchmark::State& state)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    SpriteScene world;
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(world.texture, kSprites);
    world.scene->addChild(batch);
    for (int i = 0; i < kSprites; ++i)
        world.addSprite(batch, i);
    world.director->drawScene();

    TextureAtlas* atlas = batch->getTextureAtlas();
    const uint64_t writesBefore = atlas->getQuadWriteCount();
    const uint64_t uploadsBefore = atlas->getUploadCount();
    size_t draws = 0;
    int frame = 0;
    for (auto _ : state) {
        world.moveSome(frame++);
        world.director->drawScene();
        draws += world.director->getRenderer()->getDrawnBatches();
    }
    const auto frames = static_cast<double>(frame);
    state.counters["quad_writes_per_frame"]
        = static_cast<double>(atlas->getQuadWriteCount() - writesBefore) / frames;
    state.counters["uploads_per_frame"]
        = static_cast<double>(atlas->getUploadCount() - uploadsBefore) / frames;
    state.counters["draws_per_frame"] = static_cast<double>(draws) / frames;
}
BENCHMARK(BM_BatchedSpritesOnePercentMoving)->Unit(benchmark::kMicrosecond);

void unbatched(benchmark::State& state, bool moving)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    SpriteScene world;
    for (int i = 0; i < kSprites; ++i)
        world.addSprite(world.scene, i);
    world.director->drawScene();

    Renderer* renderer = world.director->getRenderer();
    const uint64_t checksBefore = renderer->getVisibilityCheckCount();
    size_t draws = 0;
    int frame = 0;
    for (auto _ : state) {
        if (moving)
            world.moveSome(frame);
        ++frame;
        world.director->drawScene();
        draws += renderer->getDrawnBatches();
    }
    const auto frames = static_cast<double>(frame);
    state.counters["draws_per_frame"] = static_cast<double>(draws) / frames;
    state.counters["visibility_tests_per_frame"]
        = static_cast<double>(renderer->getVisibilityCheckCount() - checksBefore) / frames;
}

void BM_UnbatchedSpritesStill(benchmark::State& state)
{
    unbatched(state, false);
}
BENCHMARK(BM_UnbatchedSpritesStill)->Unit(benchmark::kMicrosecond);

void BM_UnbatchedSpritesOnePercentMoving(benchmark::State& state)
{
    unbatched(state, true);
}
BENCHMARK(BM_UnbatchedSpritesOnePercentMoving)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
