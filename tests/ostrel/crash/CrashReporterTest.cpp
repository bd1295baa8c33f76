#include "ostrel/crash/CacheCleanedService.h"
#include "ostrel/crash/CacheMarker.h"
#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/crash/EmptyCrashReporter.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using brimvale::test::TempDir;
using brimvale::test::writeFile;
using ostrel::CrashKeyValue;
using ostrel::CrashReporterManager;

namespace fs = std::filesystem;

namespace {

struct Trail {
    std::vector<std::string> breadcrumbs;
    std::vector<std::pair<std::string, CrashKeyValue>> keys;
    std::string folder;
};

class RecordingReporter : public ostrel::ICrashReporter {
public:
    explicit RecordingReporter(Trail& trail_)
        : trail(trail_)
    {
    }
    std::string reportsDirectory() override { return trail.folder; }
    bool isEnabled() override { return true; }
    void leaveBreadcrumb(const char* text, size_t length, const char*, size_t extraLength) override
    {
        EXPECT_EQ(extraLength, 0u);
        trail.breadcrumbs.emplace_back(text, length);
    }
    void setCustomKey(const char* key, size_t keyLength, const CrashKeyValue& value) override
    {
        trail.keys.emplace_back(std::string(key, keyLength), value);
    }
    Trail& trail;
};

class FakeMemory : public ostrel::IMemoryInfo {
public:
    uint64_t getTotalMemory() const override { return 8ull << 30; }
    uint64_t getFreeMemory() const override { return 0; }
    uint64_t getUsedMemory() const override { return 1572864; }
    uint64_t getActiveMemory() const override { return 0; }
    uint64_t getAppMemory() const override { return 0; }
    uint64_t getPhysicalMemory() const override { return 0; }
};

class FakeNetwork : public ostrel::INetworkInfo {
public:
    int state = 7;
    int getReachability() const override { return state; }
    std::string getProxyHost() const override { return {}; }
    int getProxyPort() const override { return 0; }
    std::string getIpAddress() const override { return {}; }
};

class FakeDevice : public ostrel::PlatformDeviceInfo {
public:
    ostrel::IMemoryInfo& getMemoryInfo() override { return memory; }
    ostrel::INetworkInfo& getNetworkInfo() override { return network; }
    FakeMemory memory;
    FakeNetwork network;
};

// Succeeds for every report and remembers the order.
class RecordingNotifier : public ostrel::ICrashNotifier {
public:
    explicit RecordingNotifier(std::vector<int64_t>& sent_)
        : sent(sent_)
    {
    }
    ostrel::Petition report(const ostrel::CrashReportEntry& entry, std::function<void()> done) override
    {
        sent.push_back(entry.crashTime);
        done();
        return ostrel::Petition::none();
    }
    std::vector<int64_t>& sent;
};

struct Rig {
    Trail trail;
    std::vector<int64_t> sent;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    std::shared_ptr<ostrel::Dispatcher> work = std::make_shared<ostrel::Dispatcher>(true);
    std::unique_ptr<CrashReporterManager> manager;

    explicit Rig(CrashReporterManager::Providers providers = {})
    {
        manager = std::make_unique<CrashReporterManager>(std::make_unique<RecordingReporter>(trail), device,
            work, std::make_unique<RecordingNotifier>(sent), std::move(providers));
    }
    std::vector<std::string> keyNames() const
    {
        std::vector<std::string> names;
        for (const auto& key : trail.keys)
            names.push_back(key.first);
        return names;
    }
    const CrashKeyValue& key(const std::string& name) const
    {
        for (const auto& key : trail.keys) {
            if (key.first == name)
                return key.second;
        }
        static const CrashKeyValue none;
        ADD_FAILURE() << "no key " << name;
        return none;
    }
};

} // namespace

TEST(CrashReporter, LifecycleBreadcrumbs)
{
    auto rig = std::make_unique<Rig>();
    rig->manager->init(std::make_shared<ostrel::Scheduler>());
    ostrel::applicationDidFinishLaunchingSignal.emit();
    ostrel::applicationDidEnterBackgroundSignal.emit();
    ostrel::applicationWillEnterForegroundSignal.emit();
    ostrel::applicationMemoryWarningSignal.emit();
    ostrel::applicationWillTerminateSignal.emit();
    rig->manager->leaveBreadcrumb("Bought 3 gems");
    EXPECT_EQ(rig->trail.breadcrumbs,
        (std::vector<std::string> { "App did finish launching", "App did enter background",
            "App will enter foreground", "Memory warning", "App will destroy", "Bought 3 gems" }));
    EXPECT_FALSE(rig->manager->isActive());

    // A destroyed manager is no longer connected.
    rig.reset();
    ostrel::applicationDidEnterBackgroundSignal.emit();
    EXPECT_EQ(ostrel::applicationDidEnterBackgroundSignal.connectionCount(), 0u);
}

// The cleaning found by the marker check is reported when the game has started: once,
// as the service's breadcrumb and (when asked) the tracking event.
TEST(CrashReporter, CacheCleanedServiceReportsOnGameStarted)
{
    TempDir cache;
    Rig rig;
    auto manager = std::shared_ptr<CrashReporterManager>(std::move(rig.manager));
    std::vector<std::string> events;
    ostrel::CacheCleanedService service(
        manager, [&](const std::string& name, const ostrel::AttrDictionary&) { events.push_back(name); },
        true, "Cache cleaned by the OS", cache.path().string(),
        std::make_shared<ostrel::MemoryUserDefaults>());

    ostrel::gameStartedSignal.emit(); // first run: marker written, nothing reported
    fs::remove(cache.path() / "_cacheFileChecker.bin");
    ostrel::gameStartedSignal.emit();
    ostrel::gameStartedSignal.emit();
    EXPECT_EQ(rig.trail.breadcrumbs, std::vector<std::string> { "Cache cleaned by the OS" });
    EXPECT_EQ(events, std::vector<std::string> { "game.cache_cleaned_by_os" });
}

TEST(CrashReporter, CustomKeysEveryTenSecondsInOrder)
{
    CrashReporterManager::Providers providers;
    providers.playerLevel = [] { return int32_t { 42 }; };
    providers.payerCategory = [] { return std::string("whale"); };
    providers.contentScale = [] { return 2.0f; };
    Rig rig(providers);
    ostrel::CorvaneLocalization::setCurrentLanguage("es");
    auto scheduler = std::make_shared<ostrel::Scheduler>();
    rig.manager->init(scheduler);

    scheduler->update(9.0f);
    EXPECT_TRUE(rig.trail.keys.empty());
    scheduler->update(1.0f);
    EXPECT_EQ(rig.keyNames(),
        (std::vector<std::string> { "ConnectionType", "TotalStorage", "UsedStorage", "TotalRAM", "UsedRAM",
            "TextureCompression", "ContentScaleFactor", "PlayerLevel", "UserLanguage", "PayerCategory" }));
    EXPECT_EQ(rig.key("ConnectionType"), CrashKeyValue::ofText(""));
    EXPECT_EQ(rig.key("UsedRAM"), CrashKeyValue::ofInt64(1));
    EXPECT_EQ(rig.key("TotalRAM"), CrashKeyValue::ofInt64(8192));
    EXPECT_EQ(rig.key("ContentScaleFactor"), CrashKeyValue::ofFloat(2.0f));
    EXPECT_EQ(rig.key("PlayerLevel"), CrashKeyValue::ofInt32(42));
    EXPECT_EQ(rig.key("UserLanguage"), CrashKeyValue::ofText("es"));
    EXPECT_EQ(rig.key("PayerCategory"), CrashKeyValue::ofText("whale"));
    ostrel::CorvaneLocalization::setCurrentLanguage("en");

    // The social key appears only with the social service on; terminating stops updates.
    rig.trail.keys.clear();
    rig.device->network.state = 1;
    rig.manager->onAppWillTerminate();
    scheduler->update(10.0f);
    EXPECT_TRUE(rig.trail.keys.empty());
    EXPECT_EQ(CrashReporterManager::connectionTypeName(1), "ReachableViaWiFi");
    EXPECT_EQ(CrashReporterManager::connectionTypeName(3), "Unknown");

    CrashReporterManager::Providers social;
    social.socialLoggedIn = [] { return false; };
    Rig withSocial(social);
    withSocial.manager->updateCustomKeys();
    EXPECT_EQ(withSocial.key("Facebook"), CrashKeyValue::ofText("Not Connected"));
    EXPECT_EQ(withSocial.key("PlayerLevel"), CrashKeyValue::ofInt32(0));
}

TEST(CrashReporter, SendsTheTenNewestReportsNewestFirst)
{
    TempDir folder;
    Rig rig;
    rig.trail.folder = folder.path().string();
    for (int i = 1; i <= 12; ++i)
        writeFile(folder.path() / ("report" + std::to_string(i) + ".json"),
            "{\"crash_time\": " + std::to_string(1000 + i) + ", \"reason\": \"segv\"}");
    writeFile(folder.path() / "garbage.json", "not a report");
    writeFile(folder.path() / "no-time.json", "{\"reason\": \"x\"}");

    rig.manager->onAppDidFinishLaunching();
    rig.work->update();

    EXPECT_EQ(
        rig.sent, (std::vector<int64_t> { 1012, 1011, 1010, 1009, 1008, 1007, 1006, 1005, 1004, 1003 }));
    // Sent reports are deleted by the completion, the 2 oldest by the cut, bad files at once.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(CrashReporter, EmptyReporterCollectsNothing)
{
    std::vector<int64_t> sent;
    auto work = std::make_shared<ostrel::Dispatcher>(true);
    CrashReporterManager manager(std::make_unique<ostrel::EmptyCrashReporter>(), nullptr, work,
        std::make_unique<RecordingNotifier>(sent), {});
    manager.onAppDidFinishLaunching();
    work->update();
    manager.updateCustomKeys();
    EXPECT_TRUE(sent.empty());
}

TEST(CrashReporter, CacheMarkerReportsACleaningOnce)
{
    TempDir cache;
    ostrel::MemoryUserDefaults defaults;
    const fs::path marker = cache.path() / "_cacheFileChecker.bin";

    EXPECT_FALSE(ostrel::checkCacheMarker(cache.path().string(), defaults)); // first run
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(defaults.getBool("cache_file_checker_created", false));
    EXPECT_EQ(defaults.flushes, 1);
    EXPECT_FALSE(ostrel::checkCacheMarker(cache.path().string(), defaults));

    fs::remove(marker);
    EXPECT_TRUE(ostrel::checkCacheMarker(cache.path().string(), defaults));
    EXPECT_EQ(brimvale::test::readFile(marker), "x");
    EXPECT_FALSE(ostrel::checkCacheMarker(cache.path().string(), defaults));
}

TEST(CrashReporter, LogHandlersMatchCategoryAndSubcategory)
{
    std::vector<std::string> received;
    ostrel::addLogHandler(7, 2,
        [&](int32_t, int32_t, int32_t level, int32_t code, const char*, const char*, int, const char* text) {
            received.push_back(std::string(ostrel::logLevelName(level)) + std::to_string(code) + ":" + text);
        });
    EXPECT_TRUE(ostrel::hasLogHandler(7, 2));
    EXPECT_FALSE(ostrel::hasLogHandler(7, 3));

    testing::internal::CaptureStderr();
    ostrel::logMessage(7, 2, ostrel::LogLevel::Warning, 11, __FILE__, __func__, __LINE__, "hello %d", 5);
    ostrel::logMessage(7, 3, ostrel::LogLevel::Error, 12, __FILE__, __func__, __LINE__, "other");
    ostrel::logMessage(
        7, 2, ostrel::LogLevel::Info, 13, __FILE__, __func__, __LINE__, "%s", std::string(600, 'a').c_str());
    const std::string lines = testing::internal::GetCapturedStderr();
    ostrel::clearLogHandlers();

    EXPECT_NE(lines.find("[W] hello 5\n"), std::string::npos);
    EXPECT_NE(lines.find("[E] other\n"), std::string::npos);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], "W11:hello 5");
    // Long texts are cut to 511 characters.
    EXPECT_EQ(received[1], "I13:" + std::string(511, 'a'));
}
