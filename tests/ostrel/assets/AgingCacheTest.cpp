#include "ostrel/assets/AssetAgingCacheManager.h"
#include "ostrel/assets/AssetPathFormatter.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/IUserDefaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using brimvale::test::TempDir;
using brimvale::test::writeFile;
using Cache = ostrel::AssetAgingCacheManager;

namespace fs = std::filesystem;

namespace {

struct Rig {
    TempDir root;
    std::string data = root.file("data");
    int64_t now = 1000;
    std::shared_ptr<ostrel::MemoryUserDefaults> defaults = std::make_shared<ostrel::MemoryUserDefaults>();
    std::shared_ptr<Cache> cache;

    explicit Rig(std::string watched = {})
    {
        fs::create_directories(data);
        cache = std::make_shared<Cache>(
            nullptr, defaults, std::vector<std::string> { watched.empty() ? data : watched },
            [this] { return now; }, std::vector<std::string> { root.path().string() });
    }
    bool exists(const std::string& name) const { return fs::exists(fs::path(data) / name); }
};

Cache::Configuration config(const std::string& keepPattern)
{
    Cache::Configuration c;
    c.enabled = true;
    c.maxAge = 100;
    c.cleanInterval = 0;
    c.keepPattern = keepPattern;
    return c;
}

} // namespace

TEST(AgingCache, CleanRules)
{
    Rig rig;
    for (const char* name : { "old.png", "recent.png", "keep_dragon.png", "sub/old2.png" })
        writeFile(fs::path(rig.data) / name, "x");
    writeFile(fs::path(rig.data) / "agingCache.json",
        R"({"old.png": 500, "old2.png": 10, "keep_dragon.png": 100, "recent.png": 950, "ghost.png": 1})");
    rig.cache->configure(config("^keep_"));
    const auto times = rig.cache->getLastUse();
    EXPECT_EQ(times.at("old.png"), 500);
    EXPECT_EQ(times.at("recent.png"), 950);
    EXPECT_EQ(times.count("ghost.png"), 0u);

    // The previous start was at 1000; files unused since 900 go.
    rig.defaults->setInt64(Cache::kLastExecutionKey, 1000);
    rig.now = 1100;
    EXPECT_TRUE(rig.cache->checkClean());
    EXPECT_FALSE(rig.exists("old.png"));
    EXPECT_FALSE(rig.exists("sub/old2.png"));
    EXPECT_TRUE(rig.exists("recent.png"));
    EXPECT_TRUE(rig.exists("keep_dragon.png"));
    EXPECT_TRUE(rig.exists("agingCache.json"));
    EXPECT_EQ(rig.cache->getPurged(), 2);
    EXPECT_EQ(rig.defaults->getInt64(Cache::kLastExecutionKey, 0), 1100);

    // Interval 0 cleans on every later start.
    EXPECT_FALSE(rig.cache->checkClean());
    rig.now = 1300;
    EXPECT_TRUE(rig.cache->checkClean());
    EXPECT_FALSE(rig.exists("recent.png"));
    EXPECT_TRUE(rig.exists("keep_dragon.png"));
}

TEST(AgingCache, SavedTimesAreRestoredAndBadSavesIgnored)
{
    Rig rig;
    writeFile(fs::path(rig.data) / "a.png", "x");
    rig.cache->configure(config(""));
    EXPECT_EQ(rig.cache->getLastUse().at("a.png"), 1000) << "no save file: the scan time stays";
    rig.now = 1234;
    rig.cache->touch("a.png");
    ASSERT_TRUE(rig.cache->save());

    auto again = std::make_shared<Cache>(
        nullptr, rig.defaults, std::vector<std::string> { rig.data }, [] { return int64_t { 5000 }; },
        std::vector<std::string> { rig.root.path().string() });
    again->configure(config(""));
    EXPECT_EQ(again->getLastUse().at("a.png"), 1234);

    writeFile(fs::path(rig.data) / "agingCache.json", "{not json");
    again->configure(config(""));
    EXPECT_EQ(again->getLastUse().at("a.png"), 5000);
}

// Entering the background saves the times on the work dispatcher, while enabled.
TEST(AgingCache, SavesWhenTheApplicationEntersTheBackground)
{
    TempDir root;
    const std::string data = root.file("data");
    fs::create_directories(data);
    auto work = std::make_shared<ostrel::Dispatcher>(true);
    auto cache = std::make_shared<Cache>(
        work, std::make_shared<ostrel::MemoryUserDefaults>(), std::vector<std::string> { data },
        [] { return int64_t { 77 }; }, std::vector<std::string> { root.path().string() });
    ostrel::applicationDidEnterBackgroundSignal.emit();
    work->update();
    EXPECT_FALSE(fs::exists(cache->getSaveFile())) << "disabled: nothing saved";

    cache->configure(config(""));
    cache->touch("b.png");
    ostrel::applicationDidEnterBackgroundSignal.emit();
    EXPECT_FALSE(fs::exists(cache->getSaveFile())) << "the save runs on the work dispatcher";
    work->update();
    EXPECT_NE(brimvale::test::readFile(cache->getSaveFile()).find("\"b.png\""), std::string::npos);
}

TEST(AgingCache, SavesOnItsScheduleAfterEnoughTouches)
{
    Rig rig;
    auto scheduler = std::make_shared<ostrel::Scheduler>();
    rig.cache->setScheduler(scheduler);
    Cache::Configuration c = config("");
    c.saveEvery = 3;
    c.saveDelay = 10;
    rig.cache->configure(c);
    const std::string saveFile = rig.cache->getSaveFile();

    rig.cache->touch("a.png");
    rig.cache->touch("b.png");
    scheduler->update(60);
    EXPECT_FALSE(fs::exists(saveFile)) << "fewer touches than saveEvery schedule nothing";
    rig.cache->touch("c.png");
    EXPECT_TRUE(scheduler->isScheduled(rig.cache.get(), Cache::kSaveTriggerKey));
    scheduler->update(4);
    EXPECT_FALSE(fs::exists(saveFile)) << "the save waits saveDelay seconds";
    // More touches while a save waits do not schedule a second one.
    for (const char* name : { "d.png", "e.png", "f.png" })
        rig.cache->touch(name);
    scheduler->update(7);
    const std::string saved = brimvale::test::readFile(saveFile);
    EXPECT_NE(saved.find("\"f.png\""), std::string::npos);
    EXPECT_FALSE(scheduler->isScheduled(rig.cache.get(), Cache::kSaveTriggerKey));

    // The next round schedules again; shutting down drops a waiting save.
    fs::remove(saveFile);
    for (const char* name : { "g.png", "h.png", "i.png" })
        rig.cache->touch(name);
    EXPECT_TRUE(scheduler->isScheduled(rig.cache.get(), Cache::kSaveTriggerKey));
    rig.cache->shutdown();
    EXPECT_FALSE(scheduler->isScheduled(rig.cache.get(), Cache::kSaveTriggerKey));
    scheduler->update(60);
    EXPECT_FALSE(fs::exists(saveFile));
}

TEST(AgingCache, RefusesUnsafeCleaning)
{
    // An invalid keep pattern deletes nothing.
    Rig bad;
    writeFile(fs::path(bad.data) / "old.png", "x");
    writeFile(fs::path(bad.data) / "agingCache.json", R"({"old.png": 1})");
    bad.cache->configure(config("(["));
    bad.defaults->setInt64(Cache::kLastExecutionKey, 1000);
    bad.now = 2000;
    bad.cache->checkClean();
    EXPECT_TRUE(bad.exists("old.png"));

    // A folder outside the application's folders, or a relative one, is never cleaned.
    TempDir elsewhere;
    writeFile(elsewhere.path() / "old.png", "x");
    writeFile(elsewhere.path() / "agingCache.json", R"({"old.png": 1})");
    for (const std::string& watched : { elsewhere.path().string(), std::string("relative/folder") }) {
        Rig outside(watched);
        outside.cache->configure(config(""));
        outside.defaults->setInt64(Cache::kLastExecutionKey, 1000);
        outside.now = 2000;
        outside.cache->checkClean();
        EXPECT_EQ(outside.cache->getPurged(), 0) << watched;
    }
    EXPECT_TRUE(fs::exists(elsewhere.path() / "old.png"));
}

TEST(AssetPathFormatter, JoinsNonEmptySuffixesInOrder)
{
    ostrel::AssetPathFormatter formatter;
    EXPECT_EQ(formatter.format("dragon"), "dragon");
    formatter.setSuffixes("hd", "", "v2");
    EXPECT_EQ(formatter.format("dragon"), "dragon_hd_v2");
    formatter.setSuffixes("a", "b", "c");
    EXPECT_EQ(formatter.format("x"), "x_a_b_c");
    EXPECT_EQ(formatter.baseName("x"), "x");
}
