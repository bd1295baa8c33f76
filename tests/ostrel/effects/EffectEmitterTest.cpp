// Effects as the program sets them up: the engine bridge creates the effect holder,
// fills the loader registry and registers the "EffekseerEmitter" node loader; layouts
// with emitter nodes are read from real ".klbi" files, effect files and bundles are
// written to a folder on the search path, and the director runs whole frames on a hand
// clock (the idle check's clock is moved with it).
#include "ostrel/efk/EffectEmitter.h"
#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/effects/EffekseerHolder.h"
#include "ostrel/effects/EffekseerLoader.h"
#include "ostrel/effects/EffekseerLoaderRegistry.h"
#include "ostrel/efk/Effect.h"
#include "ostrel/efk/EffectData.h"
#include "ostrel/efk/EffectManager.h"
#include "ostrel/view/LayoutLoading.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kiln::kilnbuilder;
using ostrel::EffekseerHolder;

class EffectEmitter : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        EffekseerHolder::instance().setClock([this] { return steadyNow; });
        ostrel::BridgeHelperKiln::init();
    }
    void TearDown() override
    {
        ostrel::BridgeHelperKiln::shutdown();
        EffekseerHolder::instance().setClock(nullptr);
        for (const std::string& zip : zips)
            ostrel::BundleRegistry::instance()->unmount(zip);
        NodeLoaderLibrary::destroyInstance();
        kiln::FileUtils::getInstance()->setReadHook(nullptr);
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
        GlDirectorFixture::TearDown();
    }

    static std::string effectFile(float duration, bool distortion = false)
    {
        efk::EffectData data;
        data.duration = duration;
        data.distortion = distortion;
        data.particleCount = 8;
        data.particleSize = 4.0f;
        data.particleSpeed = 30.0f;
        return efk::serializeEffectData(data);
    }
    void writeEffect(const std::string& name, float duration, bool distortion = false)
    {
        brimvale::test::writeFile(dir.path() / name, effectFile(duration, distortion));
    }
    // Frames of 1/60 s on the director's clock and the idle check's clock alike.
    void runFrames(float seconds)
    {
        const float step = 1.0f / 60.0f;
        for (float done = 0; done < seconds - 1e-4f; done += step) {
            steadyNow += std::chrono::microseconds(16667);
            frame(step);
        }
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> zips;
    std::vector<std::string> searchPaths;
    std::chrono::steady_clock::time_point steadyNow { std::chrono::hours(1) };
};

TEST_F(EffectEmitter, LayoutNodeReadsItsProperties)
{
    writeEffect("fx/fire.efk", 2.0f);
    KlbiDocument doc;
    doc.root.className = "KLNode";
    KlbiNode full;
    full.className = "EffekseerEmitter";
    full.properties
        = { KlbiBuilder::string("loader", "no such loader"), KlbiBuilder::string("assetPath", "fx/fire"),
              KlbiBuilder::check("playOnEnter", true), KlbiBuilder::check("rememberPlayStart", true),
              KlbiBuilder::floating("rememberPlayTimeout", 2.5), KlbiBuilder::check("isLooping", true),
              KlbiBuilder::check("removeOnStop", true), KlbiBuilder::floating("speed", 0.5) };
    KlbiNode bare;
    bare.className = "EffekseerEmitter";
    bare.properties = { KlbiBuilder::string("assetName", "fx/fire") };
    doc.root.children = { full, bare };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KlbiBuilder::build(doc, bytes));
    brimvale::test::writeFile(dir.path() / "Effects.klbi", std::string(bytes.begin(), bytes.end()));

    kiln::Scene* scene = runPlainScene();
    kiln::Node* owner = kiln::Node::create();
    kiln::Node* root = ostrel::loadLayoutInto("Effects", owner, kiln::Size(100, 100), false);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* emitter = dynamic_cast<efk::EffectEmitter*>(root->getChildren().at(0));
    auto* plain = dynamic_cast<efk::EffectEmitter*>(root->getChildren().at(1));
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(emitter->isPlayOnEnter());
    EXPECT_TRUE(emitter->isRememberPlayStart());
    EXPECT_FLOAT_EQ(emitter->getRememberPlayTimeout(), 2.5f);
    EXPECT_TRUE(emitter->isLooping());
    EXPECT_TRUE(emitter->isRemoveOnStop());
    EXPECT_FLOAT_EQ(emitter->getSpeed(), 0.5f);
    // The unknown loader name fell back to "file", which takes the asset path.
    ASSERT_NE(emitter->getEffect(), nullptr);
    EXPECT_EQ(emitter->getManager(), EffekseerHolder::instance().getEffectManager());
    // Defaults, and the file loader ignores "assetName".
    EXPECT_FALSE(plain->isPlayOnEnter());
    EXPECT_FLOAT_EQ(plain->getSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(plain->getRememberPlayTimeout(), 0.0f);
    EXPECT_EQ(plain->getEffect(), nullptr);

    scene->addChild(owner);
    owner->addChild(root);
    frame(1.0f / 60.0f);
    ASSERT_TRUE(emitter->isPlaying());
    EXPECT_FLOAT_EQ(emitter->getManager()->getSpeed(emitter->getHandle()), 0.5f);
    EXPECT_FALSE(plain->isPlaying());
}

TEST_F(EffectEmitter, CacheSharesOnePathAndSecondUseSkipsTheFileSystem)
{
    EffekseerHolder& holder = EffekseerHolder::instance();
    writeEffect("fx/spark.efk", 1.0f);
    efk::Effect* bare = holder.getEffect("fx/spark");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(holder.getEffect("fx/spark.efk"), bare);
    EXPECT_EQ(holder.getCachedEffectCount(), 1u);
    EXPECT_TRUE(holder.hasEffect("fx/spark.efk"));
    EXPECT_EQ(holder.getEffect("fx/other.png"), nullptr);
    writeEffect("fx/other.efk", 1.0f);
    EXPECT_EQ(holder.getEffect("fx/other.png"), nullptr) << "only none, efk and zip load";
    std::filesystem::remove(dir.path() / "fx/spark.efk");
    EXPECT_EQ(holder.getEffect("fx/spark"), bare) << "a cached effect is not read again";

    // Bad files give no effect; an emitter given none plays nothing.
    brimvale::test::writeFile(dir.path() / "fx/empty.efk", "");
    brimvale::test::writeFile(dir.path() / "fx/cut.efk", effectFile(1.0f).substr(0, 20));
    brimvale::test::writeFile(dir.path() / "fx/broken.zip", "PK\x03\x04 not really");
    for (const char* name : { "", "fx/missing", "fx/empty", "fx/cut.efk", "fx/broken.zip" })
        EXPECT_EQ(holder.getEffect(name), nullptr) << name;
    kiln::Scene* scene = runPlainScene();
    efk::EffectEmitter* emitter = efk::EffectEmitter::create(holder.getEffectManager());
    ostrel::EffekseerLoaderRegistry::instance().find("file")->loadEffect("fx/missing", emitter);
    emitter->setPlayOnEnter(true);
    scene->addChild(emitter);
    EXPECT_FALSE(emitter->isPlaying());

    // An effect inside its bundle: "<path>.zip" is mounted, "<path>.efk" read from it.
    const std::string zip = (dir.path() / "fx/bundled.zip").string();
    ASSERT_TRUE(brimvale::test::writeZip(zip, { { "fx/bundled.efk", effectFile(1.0f) } }));
    zips.push_back(zip);
    ostrel::EffekseerLoader* loader = ostrel::EffekseerLoaderRegistry::instance().find("file");
    EXPECT_FALSE(loader->isEffectLoaded("fx/bundled"));
    ostrel::Petition preload = loader->preloadEffect("fx/bundled.zip");
    EXPECT_TRUE(preload.isOver());
    EXPECT_TRUE(loader->isEffectLoaded("fx/bundled"));
    EXPECT_TRUE(ostrel::BundleRegistry::instance()->isMounted(zip));
}

TEST_F(EffectEmitter, IdleEffectsLeaveAtTheTenSecondCheckAndTakeDistortionWithThem)
{
    EffekseerHolder& holder = EffekseerHolder::instance();
    efk::EffectManager* manager = holder.getEffectManager();
    writeEffect("fx/warp.efk", 1.0f, true);
    writeEffect("fx/haze.efk", 1.0f, true);
    writeEffect("fx/held.efk", 1.0f, false);
    kiln::Scene* scene = runPlainScene();
    EXPECT_FALSE(manager->isDistortionEnabled());
    ASSERT_NE(holder.getEffect("fx/warp"), nullptr);
    EXPECT_TRUE(manager->isDistortionEnabled());
    ASSERT_NE(holder.getEffect("fx/haze"), nullptr);
    EXPECT_EQ(holder.getDistortionEffectCount(), 2);
    efk::EffectEmitter* emitter = efk::EffectEmitter::create(manager);
    emitter->setEffect(holder.getEffect("fx/held"));
    scene->addChild(emitter);

    // The idle clock moves 5 s ahead of frame time: at the first check (10 s of frames)
    // the effects used at the start have been idle 15 s.
    steadyNow += std::chrono::seconds(5);
    runFrames(9.0f);
    EXPECT_EQ(holder.getCachedEffectCount(), 3u) << "no check before 10 s of frames";
    holder.getEffect("fx/haze"); // used again: idle 1 s at the check
    runFrames(2.0f);
    EXPECT_EQ(holder.getCachedEffectCount(), 2u);
    EXPECT_FALSE(holder.hasEffect("fx/warp"));
    EXPECT_EQ(holder.getDistortionEffectCount(), 1);
    EXPECT_TRUE(manager->isDistortionEnabled());

    runFrames(10.0f); // next check: haze idle 11 s goes, the emitter's effect stays
    EXPECT_FALSE(holder.hasEffect("fx/haze"));
    EXPECT_TRUE(holder.hasEffect("fx/held"));
    EXPECT_EQ(holder.getDistortionEffectCount(), 0);
    EXPECT_FALSE(manager->isDistortionEnabled());
}

TEST_F(EffectEmitter, PlaysLoopsRemembersItsStartAndRemovesItself)
{
    EffekseerHolder& holder = EffekseerHolder::instance();
    efk::EffectManager* manager = holder.getEffectManager();
    writeEffect("fx/short.efk", 0.5f);
    writeEffect("fx/long.efk", 5.0f);
    kiln::Scene* scene = runPlainScene();

    // Not looping, removed when it stops.
    efk::EffectEmitter* once = efk::EffectEmitter::create(manager);
    once->retain();
    once->setEffect(holder.getEffect("fx/short"));
    once->setPlayOnEnter(true);
    once->setRemoveOnStop(true);
    scene->addChild(once);
    EXPECT_TRUE(once->isPlaying());
    runFrames(0.7f);
    EXPECT_EQ(once->getParent(), nullptr);
    once->release();

    // Looping: a new instance after each end, at its speed.
    efk::EffectEmitter* loop = efk::EffectEmitter::create(manager);
    loop->setEffect(holder.getEffect("fx/short"));
    loop->setPlayOnEnter(true);
    loop->setIsLooping(true);
    loop->setSpeed(2.0f);
    scene->addChild(loop);
    const efk::EffectManager::Handle first = loop->getHandle();
    runFrames(0.4f); // 0.8 s of effect time at speed 2
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_NE(loop->getHandle(), first);
    EXPECT_FLOAT_EQ(manager->getSpeed(loop->getHandle()), 2.0f);
    // A new effect while running replaces the old instance and plays at once.
    const efk::EffectManager::Handle before = loop->getHandle();
    loop->setEffect(holder.getEffect("fx/long"));
    EXPECT_FALSE(manager->exists(before));
    EXPECT_TRUE(loop->isPlaying());
    loop->removeFromParent();
    EXPECT_EQ(manager->getInstanceCount(), 0u) << "leaving the scene stops the instance";

    // Remembered start: entering again resumes where the time has got to.
    efk::EffectEmitter* remembering = efk::EffectEmitter::create(manager);
    remembering->retain();
    remembering->setEffect(holder.getEffect("fx/long"));
    remembering->setPlayOnEnter(true);
    remembering->setRememberPlayStart(true);
    remembering->setRememberPlayTimeout(1.0f);
    scene->addChild(remembering);
    runFrames(0.5f);
    remembering->removeFromParent();
    scene->addChild(remembering);
    EXPECT_NEAR(manager->getElapsed(remembering->getHandle()), 0.5f, 0.05f);
    runFrames(0.7f); // past the timeout: the remembered start is used up
    remembering->removeFromParent();
    scene->addChild(remembering);
    EXPECT_FALSE(remembering->isPlaying()) << "without looping it does not play again";
    remembering->removeFromParent();
    remembering->release();
}

} // namespace
