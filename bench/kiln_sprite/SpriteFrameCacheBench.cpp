// Sprite-sheet loading costs:
//  - a sheet is parsed once: loading the same sheet 1,000 times after the first load
//    reads the file 0 times ("sheet_reads") and costs one set lookup per call, against
//    one full parse of the same 200-frame sheet (BM_ParseSheet);
//  - looking frames up by name is a hash lookup (BM_FrameLookup).
// Needs an X display (run under xvfb-run); without one the cases report an error.
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include "support/BenchGlContext.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 200;

bool ensureGl()
{
    static bool ready = [] {
        if (!bench::ensureGlContext(64, 64))
            return false;
        kiln::GLProgramCache::getInstance();
        return true;
    }();
    return ready;
}

// A director with the GPU's limits known (texture sizes are checked against them).
void startDirector()
{
    kiln::Director::getInstance();
    kiln::Configuration::getInstance()->gatherGPUInfo();
}

// Counts every file read the engine makes while installed; serves nothing itself.
class CountingHook : public kiln::FileUtils::ReadHook {
public:
    kiln::Data readFile(const std::string&) override
    {
        ++reads;
        return kiln::Data();
    }
    bool hasFile(const std::string&) override { return false; }
    long reads = 0;
};

// A folder with a 256x256 picture (raw RGBA in a tiny uncompressed TGA) and a
// 200-frame format-2 sheet naming it.
std::string makeSheetFolder()
{
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("kiln-sprite-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string tga(18, '\0');
    tga[2] = 2; // uncompressed true colour
    tga[12] = 0;
    tga[13] = 1; // width 256
    tga[14] = 0;
    tga[15] = 1; // height 256
    tga[16] = 32;
    tga[17] = 8;
    tga.append(256 * 256 * 4, '\x7f');
    std::ofstream(dir / "sheet.tga", std::ios::binary) << tga;

    std::string sheet
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < kFrames; ++i) {
        const int x = (i % 16) * 16;
        const int y = (i / 16) * 16;
        sheet += "<key>frame" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{"
            + std::to_string(x) + "," + std::to_string(y)
            + "},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              "<key>sourceSize</key><string>{16,16}</string></dict>";
    }
    sheet += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
             "<string>{256,256}</string><key>textureFileName</key><string>sheet.tga</string></dict></dict></"
             "plist>";
    std::ofstream(dir / "sheet.plist", std::ios::binary) << sheet;
    return (dir / "sheet.plist").string();
}

// The sheet's folder, removed when the program ends.
struct SheetFolder {
    std::string sheet = makeSheetFolder();
    ~SheetFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(sheet).parent_path(), ignored);
    }
};

const std::string& sheetPath()
{
    static const SheetFolder folder;
    return folder.sheet;
}

void BM_LoadSameSheet1000(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    startDirector();
    auto* cache = kiln::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(sheetPath());
    if (cache->getSpriteFrameCount() != kFrames) {
        state.SkipWithError("sheet did not load");
        return;
    }
    CountingHook hook;
    kiln::FileUtils::getInstance()->setReadHook(&hook);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            cache->addSpriteFramesWithFile(sheetPath());
    }
    kiln::FileUtils::getInstance()->setReadHook(nullptr);
    state.counters["sheet_reads"] = static_cast<double>(hook.reads) / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(cache->getSpriteFrameCount());
    kiln::Director::destroyInstance();
}
BENCHMARK(BM_LoadSameSheet1000);

void BM_ParseSheet(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    startDirector();
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath());
    for (auto _ : state) {
        // A fresh cache parses the sheet again; the texture stays in the texture cache.
        kiln::SpriteFrameCache::destroyInstance();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath());
    }
    state.counters["frames"]
        = static_cast<double>(kiln::SpriteFrameCache::getInstance()->getSpriteFrameCount());
    kiln::Director::destroyInstance();
}
BENCHMARK(BM_ParseSheet);

void BM_FrameLookup(benchmark::State& state)
{
    if (!ensureGl()) {
        state.SkipWithError("no GL context");
        return;
    }
    startDirector();
    auto* cache = kiln::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(sheetPath());
    std::vector<std::string> names;
    for (int i = 0; i < kFrames; ++i)
        names.push_back("frame" + std::to_string(i) + ".png");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->getSpriteFrameByName(names[i]));
        i = (i + 1) % names.size();
    }
    kiln::Director::destroyInstance();
}
BENCHMARK(BM_FrameLookup);

} // namespace

BENCHMARK_MAIN();
