// Spine skeletons as the game loads them: the Spine loader with a real main dispatcher
// started on the director's scheduler, a real worker dispatcher and the framework
// scheduler updated every frame, over files written by the fixture builder into a
// folder on the search path, or packed in a ".zip" in the asset manager's folder.
#include "kiln/2d/Scene.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/assets/AssetManager.h"
#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/skeleton/ISkeletonPackages.h"
#include "ostrel/skeleton/adapter/SpineSkeleton.h"
#include "ostrel/skeleton/adapter/SpineSkeletonData.h"
#include "ostrel/skeleton/adapter/SpineSkeletonLoader.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/skeleton/spine/SpineTestSkeleton.h"
#include "ostrel/util/FileHooks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <thread>

namespace {

using ostrel::ISkeleton;
using ostrel::skeleton::adapter::SpineSkeleton;
using ostrel::skeleton::adapter::SpineSkeletonLoader;

class PresentPackages : public ostrel::ISkeletonPackages {
public:
    bool isPresent(const std::string&) override { return true; }
    ostrel::Petition fetch(const std::string&, int, Done done) override
    {
        done(true);
        return ostrel::Petition::none();
    }
};

class SpineAdapter : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = runPlainScene();
        spine_test::writeDragon(dir);
        // Damaged copies: cut skeleton files, a malformed atlas, an atlas without its page.
        spine_test::writeDragon(dir, "cut");
        for (const char* file : { "cut.skel", "cut.json" }) {
            const std::string bytes = brimvale::test::readFile(dir.path() / file);
            brimvale::test::writeFile(dir.path() / file, bytes.substr(0, bytes.size() / 2));
        }
        spine_test::writeDragon(dir, "badatlas");
        brimvale::test::writeFile(dir.path() / "badatlas.atlas", "page badatlas.png\nregion wing 0 0 16\n");
        spine_test::writeDragon(dir, "nopage");
        std::filesystem::remove(dir.path() / "nopage.png");

        auto* files = kiln::FileUtils::getInstance();
        searchPaths = files->getSearchPaths();
        files->addSearchPath(dir.path().string());
        mainDispatcher = ostrel::KLDispatcher::create();
        mainDispatcher->start(kiln::Director::getInstance()->getScheduler(), 0);
        worker = std::make_shared<ostrel::ThreadDispatcher>("SpineLoaderWorker", 0.01, 1);
        scheduler = std::make_shared<ostrel::Scheduler>();
        loader = makeLoader(std::make_shared<PresentPackages>());
    }
    void TearDown() override
    {
        if (scene)
            scene->removeAllChildren();
        drainPool();
        worker->shutdown();
        mainDispatcher->shutdown();
        loader.reset();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        GlDirectorFixture::TearDown();
    }

    std::unique_ptr<SpineSkeletonLoader> makeLoader(std::shared_ptr<ostrel::ISkeletonPackages> packages)
    {
        auto made
            = std::make_unique<SpineSkeletonLoader>(packages, mainDispatcher, worker, scheduler, nullptr);
        made->setDefaultMix(true, 0.2f);
        return made;
    }

    template <typename Pred> bool runUntil(Pred done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i)
            step();
        return done();
    }
    void step()
    {
        frame(1.f / 60);
        scheduler->update(1.f / 60);
        worker->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames that add up to `seconds` of animation.
    void play(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            step();
    }

    SpineSkeleton* make(SpineSkeletonLoader& from, const std::string& name,
        std::vector<std::string> options = {}, const std::string& variant = "")
    {
        auto* skeleton = static_cast<SpineSkeleton*>(from.createSkeleton(
            name, variant, options, [this](ISkeleton*) { ++loaded; }, [this] { ++failed; }));
        skeleton->setEventCallback([this](const ISkeleton::Event& e) {
            events.push_back(
                std::to_string(e.type) + " " + e.animation + (e.name.empty() ? "" : " " + e.name));
        });
        scene->addChild(skeleton);
        return skeleton;
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> searchPaths;
    kiln::Scene* scene = nullptr;
    std::shared_ptr<ostrel::KLDispatcher> mainDispatcher;
    std::shared_ptr<ostrel::ThreadDispatcher> worker;
    std::shared_ptr<ostrel::Scheduler> scheduler;
    std::unique_ptr<SpineSkeletonLoader> loader;
    int loaded = 0;
    int failed = 0;
    std::vector<std::string> events;
};

TEST_F(SpineAdapter, LoadsBinaryAndJsonWithTheDefaultMix)
{
    auto json = makeLoader(std::make_shared<PresentPackages>());
    json->setBinary(0);
    SpineSkeleton* fromBinary = make(*loader, "dragon", { "walk" });
    SpineSkeleton* fromJson = make(*json, "dragon");
    EXPECT_EQ(fromBinary->getBoundingBox().size.width, 0.f); // nothing while loading
    EXPECT_FALSE(fromBinary->hasAnimation("walk"));
    ASSERT_TRUE(runUntil([&] { return loaded == 2; }));
    for (SpineSkeleton* skeleton : { fromBinary, fromJson }) {
        ASSERT_NE(skeleton->getRuntime(), nullptr);
        EXPECT_EQ(skeleton->getRuntime()->getParent(), skeleton);
        EXPECT_EQ(skeleton->getOpacity(), 255);
        EXPECT_TRUE(skeleton->hasAnimation("walk"));
        EXPECT_FLOAT_EQ(skeleton->getAnimationDuration("idle"), 2.f);
        EXPECT_FLOAT_EQ(skeleton->getAnimationDuration("fly"), 0.f);
        const auto* model = skeleton->getData()->getModel();
        const auto* mix = skeleton->getData()->getMixData();
        EXPECT_FLOAT_EQ(mix->getMix(model->findAnimation("walk"), model->findAnimation("idle")), 0.2f);
        EXPECT_FLOAT_EQ(mix->getMix(model->findAnimation("idle"), model->findAnimation("walk")), 0.2f);
        EXPECT_GT(skeleton->getBoundingBox().size.width, 0.f);
    }
    // The adapter alone advances the runtime: one second of frames is one second in.
    fromBinary->playAnimation("idle", false);
    play(1.f);
    EXPECT_NEAR(fromBinary->getCurrentTime(), 1.f, 0.02f);
    json.reset();
}

TEST_F(SpineAdapter, FailedLoadsLeaveTheSkeletonEmpty)
{
    auto json = makeLoader(std::make_shared<PresentPackages>());
    json->setBinary(0);
    const std::vector<SpineSkeleton*> skeletons
        = { make(*loader, "dragon", { "walk", "fly" }), make(*loader, "cut"), make(*json, "cut"),
              make(*loader, "badatlas"), make(*loader, "nopage"), make(*loader, "ghost") };
    ASSERT_TRUE(runUntil([&] { return failed == static_cast<int>(skeletons.size()); }));
    EXPECT_EQ(loaded, 0);
    for (SpineSkeleton* skeleton : skeletons) {
        EXPECT_EQ(skeleton->getRuntime(), nullptr);
        EXPECT_EQ(skeleton->getChildrenCount(), 0u);
        EXPECT_FLOAT_EQ(skeleton->getEventTime("walk", "step"), -1.f);
    }
    EXPECT_EQ(loader->cachedCount(), 0u);
    json.reset();
}

TEST_F(SpineAdapter, EventsTimesAndSegments)
{
    SpineSkeleton* skeleton = make(*loader, "dragon");
    skeleton->playAnimation("walk", true); // before the data: played when it arrives
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    EXPECT_FLOAT_EQ(skeleton->getEventTime("walk", "step"), 0.25f);
    EXPECT_FLOAT_EQ(skeleton->getEventTime("walk", "roar"), -1.f);
    EXPECT_FLOAT_EQ(skeleton->getEventTime("fly", "step"), -1.f);
    events.clear();
    skeleton->playAnimation("walk", 0.f, true);
    play(1.1f);
    EXPECT_EQ(events, (std::vector<std::string> { "3 walk", "1 walk step", "1 walk step", "4 walk" }));

    // Moved to 0.5 s: the step at 0.25 s is not fired again.
    events.clear();
    skeleton->setCurrentTime(0.5f);
    EXPECT_NEAR(skeleton->getCurrentTime(), 0.5f, 1e-5f);
    play(0.2f);
    EXPECT_TRUE(events.empty());

    // A segment of idle from 0.5 s to 1.5 s: its roar at 1 s, then its end.
    events.clear();
    skeleton->playSegment("idle", 0.5f, 1.5f);
    EXPECT_NEAR(skeleton->getCurrentTime(), 0.5f, 1e-5f);
    play(1.2f);
    EXPECT_EQ(events, (std::vector<std::string> { "3 idle", "1 idle roar", "2 idle" }));
    EXPECT_NEAR(skeleton->getCurrentTime(), 1.5f, 1e-5f);

    skeleton->playAnimation("walk", 0.5f, false);
    EXPECT_NEAR(skeleton->getCurrentTime(), 0.5f, 1e-5f);
    // The variant is not a skin of this skeleton; "island" is.
    EXPECT_TRUE(skeleton->hasSkin("island"));
    EXPECT_FALSE(skeleton->hasSkin("winter"));
}

TEST_F(SpineAdapter, SharedDataIsPurgedWithItsTextureWhenUnused)
{
    SpineSkeleton* first = make(*loader, "dragon");
    ASSERT_TRUE(runUntil([&] { return loaded == 1; }));
    SpineSkeleton* second = make(*loader, "dragon");
    ASSERT_TRUE(runUntil([&] { return loaded == 2; }));
    EXPECT_EQ(first->getData(), second->getData());
    EXPECT_EQ(loader->cachedCount(), 1u);
    // Cached data still refuses options that name no animation of it.
    SpineSkeleton* third = make(*loader, "dragon", { "fly" });
    ASSERT_TRUE(runUntil([&] { return failed == 1; }));
    EXPECT_EQ(third->getRuntime(), nullptr);
    auto* textures = kiln::Director::getInstance()->getTextureCache();
    const std::string page = kiln::FileUtils::getInstance()->fullPathForFilename("dragon.png");
    ASSERT_NE(textures->getTextureForKey("dragon.png"), nullptr) << page;

    scheduler->update(ostrel::ISkeletonLoader::kCleanInterval + 0.1f);
    EXPECT_EQ(loader->cachedCount(), 1u); // still in use
    first->removeFromParent();
    second->removeFromParent();
    drainPool();
    scheduler->update(ostrel::ISkeletonLoader::kCleanInterval + 0.1f);
    EXPECT_EQ(loader->cachedCount(), 0u);
    EXPECT_EQ(textures->getTextureForKey("dragon.png"), nullptr);
}

// What a scene that shows one skeleton without a loader does: data read from its two
// files, a node made over it.
TEST_F(SpineAdapter, NodeFromFilesWithoutALoader)
{
    using namespace ostrel::skeleton::adapter;
    std::string error;
    EXPECT_EQ(
        loadSpineFiles("dragon.atlas", "dragon.json", true, 1.f, &error), nullptr); // JSON read as binary
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(createSpineNode(nullptr), nullptr);
    auto data = loadSpineFiles("dragon.atlas", "dragon.skel", true, 1.f, &error);
    ASSERT_NE(data, nullptr) << error;
    auto* node = createSpineNode(data);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getOwner(), data);
    scene->addChild(node);
    ASSERT_NE(node->setAnimation(0, "idle", false), nullptr);
    const kiln::Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 26.f);
    run(0.5f); // the node advances itself when nothing else drives it
    EXPECT_NEAR(node->getCurrent()->getAnimationTime(), 0.5f, 0.02f);
    data.reset();
    node->removeFromParent(); // the data goes with the node
}

// A ".zip" package in the asset manager's folder, read through the asset manager.
TEST_F(SpineAdapter, LoadsFromAZipPackageInTheAssetFolder)
{
    brimvale::test::TempDir files;
    spine_test::writeDragon(files, "island_dragon");
    const std::string assets = dir.file("assets");
    std::filesystem::create_directories(assets);
    const std::string zipPath = assets + "/island_dragon.zip";
    zipFile zip = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const char* name : { "island_dragon.atlas", "island_dragon.skel", "island_dragon.png" }) {
        const std::string bytes = brimvale::test::readFile(files.path() / name);
        zip_fileinfo info {};
        ASSERT_EQ(
            zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    auto manager = std::make_shared<ostrel::AssetManager>();
    manager->setup(nullptr, 2, 1, mainDispatcher, worker, nullptr, "", assets);
    auto packages = std::make_shared<ostrel::AssetSkeletonPackages>(manager);
    auto fromAssets = makeLoader(packages);
    fromAssets->setPackageFolder(assets);
    EXPECT_EQ(fromAssets->resourcePath("dragon", "island"), zipPath);
    EXPECT_TRUE(packages->isPresent(zipPath));
    EXPECT_FALSE(packages->isPresent(assets + "/winter_dragon.zip"));

    SpineSkeleton* skeleton = make(*fromAssets, "dragon", { "walk" }, "island");
    ASSERT_TRUE(runUntil([&] { return loaded == 1 || failed == 1; }));
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(skeleton->getRuntime(), nullptr);
    // The variant is also the skin the skeleton wears.
    EXPECT_EQ(skeleton->getRuntime()->getSkin()->name, "island");

    scene->removeAllChildren();
    drainPool();
    fromAssets.reset();
    manager.reset();
    ostrel::BundleRegistry::instance()->unmount(zipPath);
    ostrel::setBundleIndex(nullptr);
    ostrel::setFileLookupCache(nullptr);
    kiln::FileUtils::getInstance()->setReadHook(nullptr);
}

} // namespace
