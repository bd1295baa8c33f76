// Flash skeletons at run time, on a running director with a small view:
// - one skeleton of 16 to 256 tweened images advanced frame by frame: the cost of an
//   update, and that the vertex and index arrays keep their peak capacity (no
//   reallocation once the first frame has been built);
// - whole frames of 100 skeletons of 16 images, all in view: one triangles command per
//   skeleton and one draw call in all (the renderer joins them); visibility is tested
//   again only for skeletons whose drawn box changed in the frame;
// - 100 skeleton nodes under frame skipping at levels 0 and 2: runtime updates per frame
//   fall to a third, and no time is lost (the skipped time reaches the next update).
#include "kiln/2d/Scene.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/extensions/skeleton/KLFileStream.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/skeleton/FlashAnimation.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashGeometryBuffer.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashSkeleton.h"
#include "ostrel/skeleton/FlashXMLAtlasParser.h"
#include "ostrel/skeleton/IFrameTimeStatistics.h"
#include "ostrel/skeleton/adapter/FlashSkeleton.h"

#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ostrel::skeleton;
using kiln::extension::skeleton::hashName;

class BenchView : public kiln::GLView {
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

// A running scene, an atlas of one 8x8 image on a page primed in the texture cache, and
// a store with "walk": 30 frames, two tweened keyframes of `images` images each.
class SkeletonWorld {
public:
    explicit SkeletonWorld(int images)
    {
        kiln::Configuration::getInstance()->setValue("gl.max_texture_size", kiln::Value(4096));
        director = kiln::Director::getInstance();
        director->setOpenGLView(BenchView::create());
        director->setProjection(kiln::Director::Projection::_2D);
        scene = kiln::Scene::create();
        director->runWithScene(scene);

        std::vector<unsigned char> pixels(16 * 16 * 4, 0xFF);
        auto* image = new kiln::Image();
        image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 16, 16, 8);
        director->getTextureCache()->addImage(image, "bench-page.png");
        image->release();
        const std::string xml = "<TextureAtlas imagePath=\"bench-page.png\" name=\"bench\">"
                                "<SubTexture name=\"wing\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
                                "</TextureAtlas>";
        FlashXMLAtlasParser parser(1.f);
        kiln::extension::skeleton::KLFileStream stream;
        stream.openMemory(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
        parser.parse(stream);
        atlas = parser.getAtlas("bench");
        atlas->retain();

        store = new FlashPackAnimationsData();
        auto walk = std::make_unique<FlashAnimation>(hashName("walk"));
        FlashLayer layer;
        layer.frameCount = 30;
        for (uint16_t start : { uint16_t(0), uint16_t(15) }) {
            FlashKeyframe keyframe(start, 15, true, "", walk.get(), nullptr);
            for (int i = 0; i < images; ++i) {
                FlashElement element;
                element.id = hashName("wing");
                element.transform = { float(i % 8) * 8.f + float(start), float(i / 8) * 2.f, 0.f, 0.f, 1.f,
                    1.f, float(start), 0.f };
                keyframe.elements.push_back(element);
            }
            layer.keyframes.push_back(std::move(keyframe));
        }
        walk->layers.push_back(std::move(layer));
        store->addAnimation(std::move(walk));
        store->finish();
    }
    ~SkeletonWorld()
    {
        store->release();
        atlas->release();
        kiln::Director::destroyInstance();
        kiln::PoolManager::destroyInstance();
    }

    FlashSkeleton* addSkeleton(float x, float y)
    {
        FlashSkeleton* skeleton = FlashSkeleton::create(atlas, store, "bench");
        skeleton->setPosition(kiln::Vec2(x, y));
        skeleton->playFrom("walk", true, 0);
        scene->addChild(skeleton);
        return skeleton;
    }

    kiln::Director* director = nullptr;
    kiln::Scene* scene = nullptr;
    FlashAtlasInfo* atlas = nullptr;
    FlashPackAnimationsData* store = nullptr;
};

void BM_FlashSkeletonUpdate(benchmark::State& state)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    SkeletonWorld world(static_cast<int>(state.range(0)));
    FlashSkeleton* skeleton = world.addSkeleton(0, 0);
    skeleton->update(1.f / 60);
    const size_t capacity = skeleton->getGeometry()->getVertices().capacity();
    int reallocations = 0;
    for (auto _ : state) {
        skeleton->update(1.f / 60);
        if (skeleton->getGeometry()->getVertices().capacity() != capacity)
            ++reallocations;
    }
    state.counters["vertices_per_frame"] = static_cast<double>(skeleton->getGeometry()->getVertexCount());
    state.counters["reallocations"] = reallocations;
}
BENCHMARK(BM_FlashSkeletonUpdate)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_FlashSkeletonsWholeFrames(benchmark::State& state)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    constexpr int kSkeletons = 100;
    SkeletonWorld world(16);
    std::vector<FlashSkeleton*> skeletons;
    for (int i = 0; i < kSkeletons; ++i)
        skeletons.push_back(world.addSkeleton(float(i % 10) * 2.f, float(i / 10) * 2.f));
    for (FlashSkeleton* skeleton : skeletons)
        skeleton->update(1.f / 60);
    world.director->drawScene();

    kiln::Renderer* renderer = world.director->getRenderer();
    int commandsBefore = 0;
    for (FlashSkeleton* skeleton : skeletons)
        commandsBefore += skeleton->getGeometry()->getCommandsIssued();
    const uint64_t checksBefore = renderer->getVisibilityCheckCount();
    size_t draws = 0;
    int frames = 0;
    for (auto _ : state) {
        for (FlashSkeleton* skeleton : skeletons)
            skeleton->update(1.f / 60);
        world.director->drawScene();
        draws += renderer->getDrawnBatches();
        ++frames;
    }
    int commands = -commandsBefore;
    for (FlashSkeleton* skeleton : skeletons)
        commands += skeleton->getGeometry()->getCommandsIssued();
    const auto perFrame = static_cast<double>(frames);
    state.counters["commands_per_skeleton_frame"] = commands / perFrame / kSkeletons;
    state.counters["draws_per_frame"] = static_cast<double>(draws) / perFrame;
    state.counters["visibility_tests_per_frame"]
        = static_cast<double>(renderer->getVisibilityCheckCount() - checksBefore) / perFrame;
}
BENCHMARK(BM_FlashSkeletonsWholeFrames)->Unit(benchmark::kMicrosecond);

class FixedSkipLevel : public ostrel::IFrameTimeStatistics {
public:
    explicit FixedSkipLevel(int level)
        : _level(level)
    {
    }
    int getSkipLevel() const override { return _level; }
    void addSample(double) override { ++samples; }
    int samples = 0;

private:
    int _level;
};

void BM_SkeletonNodesFrameSkipping(benchmark::State& state)
{
    if (!bench::ensureGlContext(64, 64)) {
        state.SkipWithError("no GL context");
        return;
    }
    constexpr int kSkeletons = 100;
    SkeletonWorld world(16);
    auto stats = std::make_shared<FixedSkipLevel>(static_cast<int>(state.range(0)));
    std::vector<adapter::FlashSkeleton*> nodes;
    for (int i = 0; i < kSkeletons; ++i) {
        adapter::FlashSkeleton* node = adapter::FlashSkeleton::create();
        node->setFrameStatistics(stats);
        node->setFrameCounter(i); // spread as the random seed spreads them
        node->onRuntimeReady(FlashSkeleton::create(world.atlas, world.store, "bench"));
        node->playAnimation("walk", 0.f, true);
        world.scene->addChild(node);
        nodes.push_back(node);
    }
    int frames = 0;
    for (auto _ : state) {
        for (adapter::FlashSkeleton* node : nodes)
            node->update(1.f / 60);
        ++frames;
    }
    state.counters["runtime_updates_per_frame"] = static_cast<double>(stats->samples) / frames;
    // Every node's clock still follows the frames it saw: at most the frames skipped since
    // its last real update are pending.
    double behind = 0.0;
    for (adapter::FlashSkeleton* node : nodes) {
        const double duration = node->getRuntime()->getDuration();
        const double expected = std::fmod(static_cast<double>(frames) / 60.0, duration);
        const double gap = std::fabs(expected - node->getRuntime()->getElapsed());
        behind = std::max(behind, std::min(gap, duration - gap));
    }
    state.counters["most_seconds_behind"] = behind;
}
BENCHMARK(BM_SkeletonNodesFrameSkipping)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
