// The framework's read hook as the engine bridge installs it: entries of a real ".zip"
// mounted in the bundle registry are read and found by the engine's file utilities,
// from the main thread and from worker threads at once; other names fall through to the
// disk.
#include "ostrel/application/BridgeHelperKiln.h"
#include "ostrel/application/OstrelReadHook.h"
#include "ostrel/assets/BundleRegistry.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using brimvale::test::TempDir;

class ReadHook : public testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& path : mounted)
            ostrel::BundleRegistry::instance()->unmount(path);
        ostrel::BridgeHelperKiln::shutdown();
        kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
        kiln::FileUtils::getInstance()->setReadHook(nullptr);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
        kiln::Director::destroyInstance();
    }
    void mount(const std::string& path)
    {
        ASSERT_EQ(ostrel::BundleRegistry::instance()->mount(path), ostrel::BundleRegistry::Mounted);
        mounted.push_back(path);
    }
    std::vector<std::string> mounted;
};

TEST_F(ReadHook, BundleEntriesAreReadThroughTheEngineAndOtherNamesFromDisk)
{
    TempDir dir;
    const std::string zip = dir.file("pack.zip");
    ASSERT_TRUE(
        brimvale::test::writeZip(zip, { { "ui/bundled.txt", "from the bundle" }, { "ui/empty.txt", "" } }));
    mount(zip);
    const std::string onDisk = dir.file("disk.txt");
    brimvale::test::writeFile(onDisk, "from the disk");

    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    EXPECT_FALSE(files->isFileExist("ui/bundled.txt")) << "no hook before the bridge starts";
    ostrel::BridgeHelperKiln::init();
    ostrel::BridgeHelperKiln::init(); // a second start changes nothing

    EXPECT_EQ(files->getStringFromFile("ui/bundled.txt"), "from the bundle");
    EXPECT_TRUE(files->isFileExist("ui/bundled.txt"));
    EXPECT_EQ(files->getStringFromFile(onDisk), "from the disk");
    EXPECT_TRUE(files->isFileExist(onDisk));
    EXPECT_TRUE(files->getDataFromFile(dir.file("missing.txt")).isNull());
    EXPECT_FALSE(files->isFileExist("ui/missing.txt"));
    // The hook itself answers empty data for what no bundle holds.
    EXPECT_TRUE(ostrel::OstrelReadHook::instance()->readFile("ui/empty.txt").isNull());
    EXPECT_TRUE(ostrel::OstrelReadHook::instance()->readFile(onDisk).isNull());
    EXPECT_FALSE(ostrel::OstrelReadHook::instance()->hasFile(onDisk));
}

TEST_F(ReadHook, WorkerThreadsReadWhileBundlesComeAndGo)
{
    TempDir dir;
    const std::string stable = dir.file("stable.zip");
    ASSERT_TRUE(brimvale::test::writeZip(stable, { { "stable.bin", std::string(4096, 's') } }));
    mount(stable);
    ostrel::BridgeHelperKiln::init();
    std::atomic<int> wrong { 0 };
    std::atomic<bool> stop { false };
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                kiln::Data data = ostrel::OstrelReadHook::instance()->readFile("stable.bin");
                if (data.getSize() != 4096)
                    ++wrong;
                ostrel::OstrelReadHook::instance()->hasFile("coming.bin");
            }
        });
    }
    // No early return while the readers run (their threads would be left unjoined): a
    // failure ends the rounds instead.
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
        const std::string path = dir.file("coming" + std::to_string(round) + ".zip");
        EXPECT_TRUE(brimvale::test::writeZip(path, { { "coming.bin", "x" } }));
        EXPECT_EQ(ostrel::BundleRegistry::instance()->mount(path), ostrel::BundleRegistry::Mounted);
        ostrel::BundleRegistry::instance()->unmount(path);
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
