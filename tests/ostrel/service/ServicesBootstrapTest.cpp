#include "ostrel/service/Services.h"

#include "ostrel/ads/AdsProvidersManager.h"
#include "ostrel/appsource/AppSourceHandler.h"
#include "ostrel/crash/ICrashNotifier.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using ostrel::Services;

// The services that exist whatever the switches say (the user service and the
// diagnoser have no maker in the framework core yet).
const std::vector<std::string> kAlwaysPresent = { "httpClient", "lowPrioHttpClient", "workDispatcher",
    "mainThreadDispatcher", "deviceInfo", "storage", "scheduler", "deviceTier", "userManager", "audioManager",
    "diagnoserReporter", "crashReporter", "appSourceHandler", "cacheCleanedService" };

ostrel::FrameworkConfiguration everythingOn()
{
    ostrel::FrameworkConfiguration config;
    config.qualityStatsEnabled = config.localizationEnabled = config.commandReceiverEnabled = true;
    config.messageCenterEnabled = config.commandQueueEnabled = config.externalAnalyticsEnabled = true;
    config.eventTrackerEnabled = config.azureADEnabled = config.facebookEnabled = true;
    config.gameCenterEnabled = config.appleSignInEnabled = config.microsoftAccountEnabled = true;
    config.assetManagerEnabled = config.marketingAttributionEnabled = config.inAppPurchaseEnabled = true;
    config.notificationCenterEnabled = config.adsProvidersManagerEnabled = config.loginServiceEnabled = true;
    config.linkingServiceEnabled = config.crossPromotionEnabled = config.videoRecordEnabled = true;
    config.loginStorageMigrationEnabled = config.assetAgingCacheEnabled = true;
    config.fontsManagerEnabled = config.userAgreementServiceEnabled = config.adTrackingServiceEnabled = true;
    config.frameSkipManagerEnabled = config.brazeEnabled = true;
    config.realtime.enabled = true;
    return config;
}

std::set<std::string> osThreadNames()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.insert(name);
    }
    return names;
}

class NullNotifier : public ostrel::ICrashNotifier {
public:
    ostrel::Petition report(const ostrel::CrashReportEntry&, std::function<void()>) override
    {
        return ostrel::Petition::none();
    }
};

// Each test sets the record up the way the application's launch does and shuts it down
// again, leaving the configuration, the makers and the hooks as it found them.
class ServicesBootstrap : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
        Services::factories() = {};
        Services::onReady = nullptr;
        ostrel::hooks::baseUrl.uninstall();
        ostrel::hooks::userId.uninstall();
    }

    static Services& start(ostrel::FrameworkConfiguration config)
    {
        Services::configure(std::move(config));
        EXPECT_TRUE(Services::initialize());
        return Services::getInstance();
    }

    static std::vector<std::string> filledMembers(const Services& services)
    {
        std::vector<std::string> names;
        for (const char* name : Services::memberNames())
            if (services.has(name))
                names.emplace_back(name);
        return names;
    }
};

TEST_F(ServicesBootstrap, SwitchMatrix)
{
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> coreOptional = { "assetManager", "assetAgingCache", "qualityStats",
        "localization", "commandReceiver", "messageCenter", "eventTracker", "azureAD", "facebook",
        "gameCenter", "microsoftAccount", "marketingAttribution", "notificationCenter", "adsProvidersManager",
        "connectionManager", "loginService", "linkingService", "crossPromotion", "loginStorageMigration",
        "fontsManager", "userAgreementService", "adTrackingService" };

    struct Case {
        const char* name;
        ostrel::FrameworkConfiguration config;
        std::vector<std::string> expected;
        bool notifierSimpleBackend;
    };
    std::vector<Case> cases;
    cases.push_back({ "all off", {}, kAlwaysPresent, false });
    std::vector<std::string> allOn = kAlwaysPresent;
    allOn.insert(allOn.end(), coreOptional.begin(), coreOptional.end());
    cases.push_back({ "all on", everythingOn(), allOn, false });
    ostrel::FrameworkConfiguration simple = everythingOn();
    simple.simpleBackendEnabled = true;
    std::vector<std::string> simpleOn = allOn;
    simpleOn.push_back("commandQueue");
    cases.push_back({ "simple backend", simple, simpleOn, true });

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> notifierVariants;
        Services::factories().crashNotifier = [&](Services& services, bool simpleBackend) {
            EXPECT_TRUE(services.lowPrioHttpClient != nullptr);
            notifierVariants.push_back(simpleBackend);
            return std::make_unique<NullNotifier>();
        };
        Services& services = start(c.config);
        EXPECT_EQ(sorted(filledMembers(services)), sorted(c.expected));
        EXPECT_EQ(sorted(services.getCreationLog()), sorted(c.expected));
        EXPECT_EQ(notifierVariants, std::vector<bool> { c.notifierSimpleBackend });
        EXPECT_EQ(ostrel::getScheduler(), services.scheduler);
        services.shutdown();
        EXPECT_EQ(ostrel::getScheduler(), nullptr);
    }
}

TEST_F(ServicesBootstrap, CreationFollowsTheRecordsOrder)
{
    Services& services = start(everythingOn());
    const std::vector<std::string> expected = { "httpClient", "lowPrioHttpClient", "workDispatcher",
        "mainThreadDispatcher", "assetManager", "deviceInfo", "storage", "scheduler", "deviceTier",
        "userManager", "audioManager", "diagnoserReporter", "crashReporter", "assetAgingCache",
        "qualityStats", "localization", "commandReceiver", "messageCenter", "eventTracker", "azureAD",
        "facebook", "gameCenter", "microsoftAccount", "marketingAttribution", "notificationCenter",
        "adsProvidersManager", "connectionManager", "loginService", "linkingService", "crossPromotion",
        "loginStorageMigration", "fontsManager", "userAgreementService", "adTrackingService",
        "appSourceHandler", "cacheCleanedService" };
    EXPECT_EQ(services.getCreationLog(), expected);
    EXPECT_EQ(services.workDispatcher->getThreadCount(), 3);
    EXPECT_EQ(services.workDispatcher->getName(), "WorkDispatcher");
}

TEST_F(ServicesBootstrap, MakersFillTheSlotsOfOtherComponents)
{
    // A maker is only called when its switch is on, at its place in the order.
    int made = 0;
    Services::factories().braze = [&](Services&) {
        ++made;
        return ostrel::MadeService<ostrel::EmptyBraze> {};
    };
    start({});
    EXPECT_EQ(made, 0);
    Services::getInstance().shutdown();
    ostrel::FrameworkConfiguration config;
    config.brazeEnabled = true;
    start(config);
    EXPECT_EQ(made, 1);
    // A maker that answers nothing leaves the slot empty.
    EXPECT_FALSE(Services::getInstance().has("braze"));
}

TEST_F(ServicesBootstrap, AssetClientThreadOnlyWithAnAssetManager)
{
    const std::string assetThread = ostrel::ThreadDispatcher::osThreadName("AssetManagerHttpClient");
    start({});
    EXPECT_EQ(osThreadNames().count(assetThread), 0u);
    EXPECT_EQ(osThreadNames().count(ostrel::ThreadDispatcher::osThreadName("ServicesCurlHttpClient")), 1u);
    EXPECT_EQ(
        osThreadNames().count(ostrel::ThreadDispatcher::osThreadName("ServicesLowPrioCurlHttpClient")), 1u);
    Services::getInstance().shutdown();

    ostrel::FrameworkConfiguration config;
    config.assetManagerEnabled = true;
    start(config);
    EXPECT_EQ(osThreadNames().count(assetThread), 1u);
    Services::getInstance().shutdown();
    EXPECT_EQ(osThreadNames().count(assetThread), 0u);
}

TEST_F(ServicesBootstrap, ShutdownOrder)
{
    Services& services = start(everythingOn());
    auto client = services.httpClient;
    auto lowClient = services.lowPrioHttpClient;
    auto work = services.workDispatcher;
    auto main = services.mainThreadDispatcher;
    auto appSource = services.appSourceHandler;

    services.shutdown();

    // The app-source handler first, then declared order.
    std::vector<std::string> expected = { "appSourceHandler" };
    for (const char* name : Services::memberNames()) {
        const std::string member = name;
        if (member != "appSourceHandler" && member != "microsoftAccount"
            && std::count(services.getCreationLog().begin(), services.getCreationLog().end(), member))
            expected.push_back(member);
    }
    EXPECT_EQ(services.getShutdownLog(), expected);
    // Everything is released but the Microsoft account (and Braze), which shut down
    // when the record itself goes.
    for (const char* name : Services::memberNames())
        EXPECT_EQ(services.has(name), std::string(name) == "microsoftAccount") << name;
    EXPECT_TRUE(appSource->isShutdown());

    // What was shut down answers at once with the shutdown error.
    const ostrel::HttpRequest request("https://example.invalid/", ostrel::HttpRequest::GET);
    const ostrel::IHttpClient::Callback ignore;
    for (const auto& petition : { client->request(request, ignore), lowClient->request(request, ignore),
             work->dispatch([] {}), main->dispatch([] {}) }) {
        EXPECT_FALSE(petition.isPending());
        EXPECT_EQ(petition.getError().getMessage(), "Service shutdown");
    }
    // A second shutdown changes nothing.
    services.shutdown();
    EXPECT_TRUE(services.getShutdownLog().empty());
}

TEST_F(ServicesBootstrap, InitializeRunsOnceAndCallsTheReadyHook)
{
    int ready = 0;
    Services::onReady = [&] {
        EXPECT_TRUE(Services::isSetUp());
        ++ready;
    };
    start({});
    EXPECT_FALSE(Services::initialize());
    EXPECT_EQ(ready, 1);
}

TEST_F(ServicesBootstrap, BuildUrl)
{
    ostrel::hooks::baseUrl.install([] { return std::string("https://api.example.net"); });
    ostrel::hooks::userId.install([] { return std::string("42"); });
    start({});
    EXPECT_EQ(Services::buildUrl("/track"), "https://api.example.net/track");
    Services::getInstance().shutdown();

    ostrel::FrameworkConfiguration config;
    config.userPathEnabled = true;
    Services& services = start(config);
    const std::string device = services.deviceInfo->getDeviceUid();
    ASSERT_FALSE(device.empty());
    EXPECT_EQ(Services::buildUrl("/track"), "https://api.example.net/42/" + device + "/track");
}

TEST(ServicesRecord, ReleasesTheAdsServiceFirst)
{
    // The record's destructor releases the ads providers before anything else (the
    // in-app purchase service next, then reverse declared order).
    static std::vector<std::string> released;
    released.clear();
    struct Ads : ostrel::AdsProvidersManager {
        ~Ads() override { released.push_back("ads"); }
    };
    struct AppSource : ostrel::AppSourceHandler {
        ~AppSource() override { released.push_back("appSource"); }
    };
    {
        Services record;
        record.adsProvidersManager = std::make_shared<Ads>();
        record.appSourceHandler = std::make_shared<AppSource>();
    }
    EXPECT_EQ(released, (std::vector<std::string> { "ads", "appSource" }));
}

TEST(Hooks, UninstalledHookNamesItself)
{
    ASSERT_FALSE(ostrel::hooks::now.isInstalled());
    try {
        ostrel::hooks::now();
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("now"), std::string::npos);
    }
    EXPECT_THROW(ostrel::hooks::canLoadVideo("ctx", "id"), std::logic_error);
    EXPECT_FALSE(ostrel::hooks::alertAction.tryCall());
    int calls = 0;
    ostrel::hooks::alertAction.install([&] { ++calls; });
    EXPECT_TRUE(ostrel::hooks::alertAction.tryCall());
    ostrel::hooks::alertAction();
    EXPECT_EQ(calls, 2);
    ostrel::hooks::alertAction.uninstall();
}

} // namespace
