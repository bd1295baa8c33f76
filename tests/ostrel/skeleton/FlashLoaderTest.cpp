// The Flash skeleton loader as the game runs it: a real main dispatcher started on the
// director's scheduler, a real worker dispatcher, the framework scheduler updated every
// frame, and atlas, page and pack files written by the fixture builder into a folder on
// the search path (the package is reported present by a stand-in package service).
#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/TestImages.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/skeleton/FlashSkeleton.h"
#include "ostrel/skeleton/ISkeletonPackages.h"
#include "ostrel/skeleton/adapter/FlashSkeleton.h"
#include "ostrel/skeleton/adapter/FlashSkeletonLoader.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include <png.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using namespace brimvale::test::skeleton;
using kiln::extension::skeleton::hashName;

class PresentPackages : public ostrel::ISkeletonPackages {
public:
    bool isPresent(const std::string& package) override { return package == "dragon.zip"; }
    ostrel::Petition fetch(const std::string& package, int, Done done) override
    {
        done(isPresent(package));
        return ostrel::Petition::none();
    }
};

class SkeletonLoader : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        std::vector<uint8_t> pixels(32 * 32 * 4, 255);
        brimvale::test::writeFile(
            dir.path() / "dragon.png", kiln_test::encodePng(32, 32, PNG_COLOR_TYPE_RGBA, pixels));
        brimvale::test::writeFile(
            dir.path() / "dragon.xml", writeXmlAtlas("dragon.png", { { "wing", 0, 0, 16, 16 } }));
        Pack pack;
        PackElement wing { hashName("wing") };
        pack.animations = { { hashName("walk"), { { 24, { { 0, 24, 0, 0xffffffff, "", { wing } } } } } },
            { hashName("idle"), { { 10, { { 0, 10, 0, 0xffffffff, "", { wing } } } } } } };
        pack.roots = { hashName("walk") };
        brimvale::test::writeFile(dir.path() / "dragon.bin", writePack(pack));
        auto* fu = kiln::FileUtils::getInstance();
        searchPaths = fu->getSearchPaths();
        fu->addSearchPath(dir.path().string());

        mainDispatcher = ostrel::KLDispatcher::create();
        mainDispatcher->start(kiln::Director::getInstance()->getScheduler(), 0);
        worker = std::make_shared<ostrel::ThreadDispatcher>("SkeletonLoaderWorker", 0.01, 1);
        scheduler = std::make_shared<ostrel::Scheduler>();
        loader = std::make_unique<ostrel::skeleton::adapter::FlashSkeletonLoader>(
            std::make_shared<PresentPackages>(), mainDispatcher, worker, scheduler, nullptr);
    }
    void TearDown() override
    {
        if (scene)
            scene->removeAllChildren();
        drainPool();
        // The dispatchers stop first: no job may run on a loader that is gone.
        worker->shutdown();
        mainDispatcher->shutdown();
        loader.reset();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        GlDirectorFixture::TearDown();
    }

    template <typename Pred> bool runUntil(Pred done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            frame(1.f / 60);
            scheduler->update(1.f / 60);
            worker->update();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    ostrel::skeleton::adapter::FlashSkeleton* make(const std::string& name, std::vector<std::string> options)
    {
        auto* skeleton = static_cast<ostrel::skeleton::adapter::FlashSkeleton*>(loader->createSkeleton(
            name, "", options, [this](ostrel::ISkeleton*) { ++loaded; }, [this] { ++failed; }));
        scene->addChild(skeleton);
        return skeleton;
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> searchPaths;
    kiln::Scene* scene = nullptr;
    std::shared_ptr<ostrel::KLDispatcher> mainDispatcher;
    std::shared_ptr<ostrel::ThreadDispatcher> worker;
    std::shared_ptr<ostrel::Scheduler> scheduler;
    std::unique_ptr<ostrel::skeleton::adapter::FlashSkeletonLoader> loader;
    int loaded = 0;
    int failed = 0;
};

TEST_F(SkeletonLoader, AsyncLoadAndPurge)
{
    auto* first = make("dragon", { "walk" });
    std::vector<int> types;
    first->setEventCallback([&types](const ostrel::ISkeleton::Event& e) { types.push_back(e.type); });
    first->playAnimation("walk", true);
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    ASSERT_NE(first->getRuntime(), nullptr);
    EXPECT_NE(first->getTexture(), nullptr); // the atlas page, through the runtime
    EXPECT_TRUE(first->hasAnimation("walk"));
    EXPECT_FALSE(first->hasAnimation("idle")); // not asked for
    EXPECT_NEAR(first->getAnimationDuration("walk"), 0.8f, 1e-5f);
    runUntil([] { return false; }, 60); // one second of frames
    EXPECT_EQ(std::count(types.begin(), types.end(), 4), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), 3), 1);

    auto* second = make("dragon", { "walk" });
    ASSERT_TRUE(runUntil([&] { return loaded == 2; }));
    EXPECT_EQ(loader->cachedAtlasCount(), 1u);
    EXPECT_EQ(loader->cachedDataCount(), 1u);

    first->removeFromParent();
    second->removeFromParent();
    drainPool();
    scheduler->update(ostrel::ISkeletonLoader::kCleanInterval + 0.1f);
    EXPECT_EQ(loader->cachedAtlasCount(), 0u);
    EXPECT_EQ(loader->cachedDataCount(), 0u);
}

TEST_F(SkeletonLoader, MissingFilesFailTheLoad)
{
    auto* ghost = make("ghost", { "walk" });
    auto* missingAnimation = make("dragon", { "fly" });
    ASSERT_TRUE(runUntil([&] { return failed == 2; }));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(ghost->getRuntime(), nullptr);
    EXPECT_EQ(missingAnimation->getChildrenCount(), 0u);
}

} // namespace
