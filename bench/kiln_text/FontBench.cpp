// Font atlas costs:
//  - letters are rendered on first use only: preparing a text whose letters the atlas
//    already has uploads nothing ("rows" = texture rows sent per iteration, 0);
//  - a fresh atlas filling the printable ASCII letters uploads only the rows the
//    letters occupy, not the 512-row page ("rows" per iteration);
//  - one distance map of a 48 px glyph (the work done once per letter of a
//    distance-field font).
// Needs an X display (run under xvfb-run); without one the GL cases report an error.
#include "kiln/2d/DistanceField.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/PoolManager.h"
#include "kiln/renderer/GLApi.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool ensureGl()
{
    static bool ready = [] {
        if (!bench::ensureGlContext(64, 64))
            return false;
        kiln::Configuration::getInstance()->setValue("gl.max_texture_size", "4096");
        return true;
    }();
    return ready;
}

// Counts the texture rows sent with glTexSubImage2D while installed.
struct RowCounter {
    static inline long rows = 0;
    static void texSubImage2D(
        GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* d)
    {
        rows += h;
        kiln::realGLApi().texSubImage2D(t, l, x, y, w, h, f, ty, d);
    }
    kiln::GLApi table = kiln::realGLApi();
    RowCounter()
    {
        table.texSubImage2D = &RowCounter::texSubImage2D;
        rows = 0;
        kiln::setGLApi(&table);
    }
    ~RowCounter() { kiln::setGLApi(nullptr); }
};

kiln::TrueTypeFontSpec spec(float size)
{
    kiln::TrueTypeFontSpec s;
    s.fontFilePath = kSans;
    s.fontSize = size;
    return s;
}

std::u16string printableAscii()
{
    std::u16string text;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        text.push_back(c);
    return text;
}

void BM_PrepareKnownLetters(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    kiln::FontAtlas* atlas = kiln::FontAtlasPool::getFontAtlasTTF(spec(24.0f));
    const std::u16string text = u"The quick brown fox jumps over the lazy dog";
    atlas->prepareLetterDefinitions(text);
    RowCounter counter;
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas->prepareLetterDefinitions(text));
    state.counters["rows"] = benchmark::Counter(static_cast<double>(RowCounter::rows) / state.iterations());
    kiln::FontAtlasPool::releaseFontAtlas(atlas);
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_PrepareKnownLetters);

void BM_FillFreshAtlas(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::u16string text = printableAscii();
    const float size = static_cast<float>(state.range(0));
    RowCounter counter;
    for (auto _ : state) {
        kiln::FontAtlas* atlas = kiln::FontAtlasPool::getFontAtlasTTF(spec(size));
        atlas->prepareLetterDefinitions(text);
        kiln::FontAtlasPool::releaseFontAtlas(atlas);
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(RowCounter::rows) / state.iterations());
}
BENCHMARK(BM_FillFreshAtlas)->Arg(16)->Arg(32);

void BM_DistanceMapOfOneGlyph(benchmark::State& state)
{
    kiln::FontFreeType* font
        = kiln::FontFreeType::create(kSans, 48.0f, kiln::GlyphSet::DYNAMIC, nullptr, true, 0);
    kiln::GlyphBitmap glyph;
    font->getGlyphBitmap('W', glyph);
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::makeDistanceMap(glyph.pixels.data(), glyph.width, glyph.height, 3));
    state.counters["pixels"] = static_cast<double>((glyph.width + 6) * (glyph.height + 6));
    font->release();
}
BENCHMARK(BM_DistanceMapOfOneGlyph);

} // namespace

BENCHMARK_MAIN();
