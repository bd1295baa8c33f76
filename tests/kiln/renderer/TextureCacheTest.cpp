// kiln::TextureCache: one decode per key, the "default.png" fallback, removal rules,
// ETC alpha companions and the asynchronous loader.
#include "kiln/renderer/TextureCache.h"
#include "../platform/TestImages.h"
#include "SizedGLView.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <png.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using kiln::Image;
using kiln::Texture2D;
using kiln::TextureCache;

std::string pngOf(int width, int height, uint8_t shade)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, shade);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB, rgb);
}

// A PKM file of solid grey ETC1 blocks.
std::string pkmOf(int width, int height)
{
    std::string file("PKM 10\0\0", 8);
    const int ew = (width + 3) / 4 * 4, eh = (height + 3) / 4 * 4;
    for (int v : { ew, eh, width, height }) {
        file.push_back(static_cast<char>(v >> 8));
        file.push_back(static_cast<char>(v & 0xFF));
    }
    for (int i = 0; i < (ew / 4) * (eh / 4); ++i)
        file += std::string("\x88\x88\x88\0\0\0\0\0", 8);
    return file;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        kiln::test::startViewDirector();
        // Formats are checked as decoded, not as the start-up's default for PNG files.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        cache = new TextureCache();
        scheduler = new kiln::Scheduler();
        cache->setScheduler(scheduler);
    }
    void TearDown() override
    {
        if (cache)
            cache->release();
        scheduler->release();
        kiln::test::stopViewDirector();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        brimvale::test::writeFile(dir.path() / name, bytes);
    }
    std::string path(const std::string& name) const { return dir.file(name); }

    // Runs frames until `done` or about two seconds have passed.
    template <typename Pred> int runFramesUntil(Pred done)
    {
        int frames = 0;
        for (; !done() && frames < 2000; ++frames) {
            scheduler->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    brimvale::test::TempDir dir;
    TextureCache* cache = nullptr;
    kiln::Scheduler* scheduler = nullptr;
};

TEST_F(TextureCacheTest, OneDecodePerKeyAndKeysAreTakenAsGiven)
{
    write("a/b.png", pngOf(4, 4, 10));
    const uint64_t before = Image::decodeCount();
    Texture2D* first = cache->addImage("a/b.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage("a/b.png"), first);
    EXPECT_EQ(Image::decodeCount() - before, 1u);
    EXPECT_EQ(cache->getTextureForKey("a/b.png"), first);
    EXPECT_EQ(cache->getTextureFilePath(first), "a/b.png");

    Texture2D* second = cache->addImage("./a/b.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 2>");
    EXPECT_EQ(cache->getTotalTextureMemory(), 2u * 4 * 4 * 3);
    const std::string info
        = cache->getCachedTextureInfo([](const std::string& key) { return key == "a/b.png"; });
    EXPECT_NE(info.find("\"a/b.png\" rc=1 id="), std::string::npos) << info;
    EXPECT_NE(info.find("TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)"), std::string::npos)
        << info;
}

TEST_F(TextureCacheTest, MissingFilesFallBackToTheDefaultTextureOnceAdded)
{
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage(TextureCache::kDefaultTextureKey), nullptr);
    EXPECT_EQ(TextureCache::getDefaultTextureName(), 0u);

    cache->addDefaultTexture();
    Texture2D* fallback = cache->getTextureForKey(TextureCache::kDefaultTextureKey);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(TextureCache::getDefaultTextureName(), fallback->getName());
    EXPECT_EQ(fallback->getPixelsWide(), 128);
    EXPECT_EQ(cache->addImage("missing.png"), fallback);
    EXPECT_EQ(cache->getTextureForKey("missing.png"), nullptr);

    // An image that cannot become a texture reports its key and yields the fallback.
    std::string failedKey;
    cache->setFailureHook([&](const std::string& key) { failedKey = key; });
    auto* empty = new Image();
    EXPECT_EQ(cache->addImage(empty, "broken"), fallback);
    EXPECT_EQ(failedKey, "broken");
    empty->release();
}

TEST_F(TextureCacheTest, RemovalKeepsRetainedTexturesAndTheDefault)
{
    write("kept.png", pngOf(2, 2, 1));
    write("dropped.png", pngOf(2, 2, 2));
    cache->addDefaultTexture();
    Texture2D* kept = cache->addImage("kept.png");
    ASSERT_NE(cache->addImage("dropped.png"), nullptr);
    kept->retain(); // a node holds it
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept);
    EXPECT_EQ(cache->getTextureForKey("dropped.png"), nullptr);
    ASSERT_NE(cache->getTextureForKey(TextureCache::kDefaultTextureKey), nullptr);

    Texture2D* oldDefault = cache->getTextureForKey(TextureCache::kDefaultTextureKey);
    cache->removeTexture(oldDefault);
    cache->removeTextureForKey(TextureCache::kDefaultTextureKey);
    EXPECT_EQ(cache->getTextureForKey(TextureCache::kDefaultTextureKey), oldDefault);

    oldDefault->retain();
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    Texture2D* newDefault = cache->getTextureForKey(TextureCache::kDefaultTextureKey);
    ASSERT_NE(newDefault, nullptr);
    EXPECT_NE(newDefault, oldDefault);
    EXPECT_NE(newDefault->getName(), oldDefault->getName());
    EXPECT_EQ(TextureCache::getDefaultTextureName(), newDefault->getName());
    oldDefault->release();
    kept->release();
}

TEST_F(TextureCacheTest, EtcAlphaCompanionFromAtAlphaFile)
{
    kiln::FileUtils::getInstance()->addSearchPath((dir.path() / "pics").string(), true);
    write("pics/tree.pkm", pkmOf(8, 8));
    write("pics/tree_alpha.pkm", pkmOf(4, 4));
    write("pics/tree.pkm@alpha", pkmOf(16, 16));
    Texture2D* texture = cache->addImage("pics/tree.pkm");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGB888);
    ASSERT_NE(texture->getAlphaTexture(), nullptr);
    EXPECT_EQ(texture->getAlphaTexture()->getPixelsWide(), 16);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_TRUE(texture->hasEtcAlphaSource());

    // Decoded on its own, the picture finds its _alpha companion by bare name.
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile("pics/tree.pkm"));
    ASSERT_NE(image->getAlphaImage(), nullptr);
    EXPECT_EQ(image->getAlphaImage()->getWidth(), 4);
    image->release();
}

TEST_F(TextureCacheTest, NinePatchInsetsAreReadOnLoad)
{
    // Top row: alpha 0, 0, 255, 255, 255, 0 ...; left column: marker on rows 1 and 2.
    std::vector<uint8_t> rgba(10 * 6 * 4, 0);
    for (int x = 2; x < 5; ++x)
        rgba[x * 4 + 3] = 255;
    for (int y = 1; y < 3; ++y)
        rgba[y * 10 * 4 + 3] = 255;
    write("button.9.png", kiln_test::encodePng(10, 6, PNG_COLOR_TYPE_RGB_ALPHA, rgba));
    Texture2D* texture = cache->addImage("button.9.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->isContain9PatchInfo());
    const kiln::Rect insets = texture->getSpriteFrameCapInset(nullptr);
    EXPECT_EQ(insets.origin.x, 2);
    EXPECT_EQ(insets.size.width, 3);
    EXPECT_EQ(insets.origin.y, 1);
    EXPECT_EQ(insets.size.height, 2);
}

TEST_F(TextureCacheTest, AsyncLoadsCallBackInRequestOrderOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("async" + std::to_string(i) + ".png");
        write(names.back(), pngOf(32, 32, static_cast<uint8_t>(i)));
    }
    std::vector<int> order;
    bool offThread = false;
    for (int i = 0; i < 20; ++i) {
        const auto handle = cache->addImageAsync(names[i], [&, i](Texture2D* texture) {
            offThread |= std::this_thread::get_id() != mainThread;
            EXPECT_NE(texture, nullptr);
            order.push_back(i);
        });
        EXPECT_NE(handle.request, nullptr);
    }
    EXPECT_TRUE(cache->isLoaderRunning());
    EXPECT_TRUE(order.empty()); // nothing completes before a frame runs
    const int frames = runFramesUntil([&] { return order.size() == 20; });
    EXPECT_GT(frames, 0);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(cache->getTextureCount(), 20u);
    EXPECT_FALSE(scheduler->isScheduled(KL_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), cache));
    cache->waitForQuit();
    EXPECT_FALSE(cache->isLoaderRunning());
}

TEST_F(TextureCacheTest, AsyncShortcutsDuplicatesAndUnbinding)
{
    write("one.png", pngOf(8, 8, 5));
    write("two.png", pngOf(8, 8, 6));

    // A missing file calls back with null at once, and queues nothing.
    bool missingCalled = false;
    const auto none = cache->addImageAsync("nope.png", [&](Texture2D* texture) {
        missingCalled = true;
        EXPECT_EQ(texture, nullptr);
    });
    EXPECT_TRUE(missingCalled);
    EXPECT_EQ(none.request, nullptr);
    EXPECT_FALSE(cache->isLoaderRunning());

    // Two requests for one file give one texture; an unbound request is not called back.
    Texture2D* first = nullptr;
    Texture2D* second = nullptr;
    bool unboundCalled = false;
    cache->addImageAsync("one.png", [&](Texture2D* t) { first = t; });
    cache->addImageAsync("one.png", [&](Texture2D* t) { second = t; });
    const auto handle = cache->addImageAsync("two.png", [&](Texture2D*) { unboundCalled = true; });
    cache->unbindImageAsync(handle);
    cache->unbindImageAsync({ nullptr, handle.requestId }); // a null request changes nothing
    runFramesUntil([&] { return second != nullptr && cache->getTextureForKey("two.png") != nullptr; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(unboundCalled);

    // A cached file calls back before addImageAsync returns.
    Texture2D* cached = nullptr;
    const auto shortcut = cache->addImageAsync("one.png", [&](Texture2D* t) { cached = t; });
    EXPECT_EQ(cached, first);
    EXPECT_EQ(shortcut.request, nullptr);
}

TEST_F(TextureCacheTest, DestroyingWithRequestsInFlightJoinsAndFrees)
{
    for (int i = 0; i < 10; ++i) {
        write("big" + std::to_string(i) + ".png", pngOf(256, 256, static_cast<uint8_t>(i)));
        cache->addImageAsync(
            "big" + std::to_string(i) + ".png", [](Texture2D*) { FAIL() << "no frame ran"; });
    }
    // Released with every request still queued or decoding: the loader is joined, the
    // requests freed (the leak checker would see them) and the callback unscheduled.
    const auto* released = cache;
    cache->release();
    cache = nullptr;
    EXPECT_FALSE(scheduler->isScheduled(KL_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), released));
    scheduler->update(1.0f / 60);
}

TEST(DefaultTexture, CommittedFileIsTheGeneratorsOutput)
{
    const char* source = std::getenv("BRIMVALE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    brimvale::test::TempDir dir;
    const std::string generated = dir.file("DefaultTexture.cpp");
    const std::string command
        = std::string("python3 ") + source + "/scripts/make-default-texture.py --output " + generated;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(brimvale::test::readFile(generated),
        brimvale::test::readFile(std::string(source) + "/lib/kiln/src/kiln/renderer/DefaultTexture.cpp"));
}

} // namespace
