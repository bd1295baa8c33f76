// Label layout costs with DejaVu Sans: laying out a 2,000-character label (the atlas
// already holds its letters, so only the layout and the quads are measured) and a SHRINK
// label that has to lose about ten points to fit its box (the atlas count while it is
// held is reported: trial sizes rescale record copies instead of building atlases).
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/Label.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kiln;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string longText(size_t length)
{
    static const std::string words = "the dragons of the floating islands breed and hatch at dawn ";
    std::string text;
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

void BM_Layout2000Characters(benchmark::State& state)
{
    if (!bench::ensureGlContext()) {
        state.SkipWithError("no GL context (set DISPLAY or run under xvfb-run)");
        return;
    }
    Director::getInstance();
    Label* label = Label::createWithTTF("", kFont, 20, Size(600, 0));
    if (!label) {
        state.SkipWithError("DejaVuSans.ttf missing");
        return;
    }
    label->retain();
    const std::string texts[2] = { longText(2000), longText(1999) + "!" };
    label->setString(texts[1]);
    label->updateContent(); // the atlas renders every letter once
    int which = 0;
    for (auto _ : state) {
        label->setString(texts[which]);
        which ^= 1;
        label->updateContent();
        benchmark::DoNotOptimize(label->getStringNumLines());
    }
    state.counters["lines"] = label->getStringNumLines();
    label->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_ShrinkTenSteps(benchmark::State& state)
{
    if (!bench::ensureGlContext()) {
        state.SkipWithError("no GL context (set DISPLAY or run under xvfb-run)");
        return;
    }
    Director::getInstance();
    size_t atlases = 0;
    float finalSize = 0;
    for (auto _ : state) {
        // 30 points wrapped into a 250 x 60 box that the text fits at 20 points.
        Label* label = Label::createWithTTF(longText(60), kFont, 30, Size(250, 0));
        label->setOverflow(OverflowMode::SHRINK);
        label->setDimensions(250, 60);
        label->updateContent();
        finalSize = label->getRenderingFontSize();
        atlases = FontAtlasPool::getAtlasCount();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["final_font_size"] = finalSize;
    state.counters["atlases_while_held"] = static_cast<double>(atlases);
}

} // namespace

BENCHMARK(BM_Layout2000Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShrinkTenSteps)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
