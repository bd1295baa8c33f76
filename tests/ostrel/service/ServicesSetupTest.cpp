#include "ostrel/service/Services.h"

#include "ostrel/crosspromo/CVCrossPromotion.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/legal/UserAgreementService.h"
#include "ostrel/login/LinkingService.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/QualityStatsHttpClient.h"
#include "ostrel/net/SetupHttpClient.h"
#include "ostrel/notification/EmptyNotificationCenter.h"
#include "ostrel/notification/NotificationCenter.h"
#include "ostrel/quality/CorvaneQualityStats.h"
#include "ostrel/service/ActivityFlags.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/simplebackend/MessageCenter.h"
#include "ostrel/tracking/FrameSkipManager.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

// Sets the record up the way the application's launch does; leaves the configuration,
// the makers and the hooks as it found them.
class ServicesSetup : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
        Services::factories() = {};
        Services::onReady = nullptr;
    }
    static Services& start(FrameworkConfiguration config)
    {
        Services::configure(std::move(config));
        EXPECT_TRUE(Services::initialize());
        return Services::getInstance();
    }
};

using ServiceShutdown = ServicesSetup;

TEST_F(ServicesSetup, SwitchTable)
{
    FrameworkConfiguration config = FrameworkConfiguration::forThisGame();
    config.realtime.enabled = true;
    Services& services = start(config);

    // The services of this game that exist on this platform, in creation order (the
    // others of the table are made by their components' makers when those are installed).
    const std::vector<std::string> expected = { "httpClient", "lowPrioHttpClient", "workDispatcher",
        "mainThreadDispatcher", "assetManager", "deviceInfo", "storage", "scheduler", "deviceTier",
        "userManager", "audioManager", "diagnoserReporter", "crashReporter", "assetAgingCache",
        "qualityStats", "localization", "commandReceiver", "eventTracker", "azureAD", "facebook",
        "gameCenter", "marketingAttribution", "notificationCenter", "adsProvidersManager",
        "connectionManager", "loginService", "linkingService", "crossPromotion", "loginStorageMigration",
        "fontsManager", "appSourceHandler", "cacheCleanedService" };
    EXPECT_EQ(services.getCreationLog(), expected);
    for (const char* off : { "commandQueue", "messageCenter", "appleSignIn", "microsoftAccount",
             "messagingSystemManager", "friendsManager", "donationsManager", "videoRecord", "braze" })
        EXPECT_FALSE(services.has(off)) << off;

    // Client stacks: the main client is measured, the low-priority one only set up.
    auto measured = std::dynamic_pointer_cast<QualityStatsHttpClient>(services.httpClient);
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<QualityStatsHttpClient>(services.lowPrioHttpClient), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SetupHttpClient>(services.lowPrioHttpClient), nullptr);
    EXPECT_EQ(services.workDispatcher->getName(), "WorkDispatcher");
    EXPECT_EQ(services.workDispatcher->getThreadCount(), 3);

    // Without its configuration the realtime channel does not exist.
    services.shutdown();
    Services& again = start(FrameworkConfiguration::forThisGame());
    EXPECT_FALSE(again.has("connectionManager"));
}

TEST_F(ServicesSetup, LifecycleBits)
{
    bool startUpSeen = false;
    Services::onReady = [&] { startUpSeen = hasActivityFlag(ActivityFlag::FrameworkStartUp); };
    // A component's service that notes the bits when it is shut down.
    struct Probe : NeedsShutdown {
        bool sawShutdownBit = false;
        bool sawStartUpBit = true;
        void onShutdown() override
        {
            sawShutdownBit = hasActivityFlag(ActivityFlag::FrameworkShutdown);
            sawStartUpBit = hasActivityFlag(ActivityFlag::FrameworkStartUp);
        }
    };
    auto probe = std::make_shared<Probe>();
    Services::factories().frameSkipManager = [probe](Services&) {
        return MadeService<FrameSkipManager> {
            std::make_shared<FrameSkipManager>(FrameSkipManager::Measurement {}), probe
        };
    };
    FrameworkConfiguration config;
    config.frameSkipManagerEnabled = true;
    Services& services = start(config);
    EXPECT_TRUE(startUpSeen);
    EXPECT_FALSE(hasActivityFlag(ActivityFlag::FrameworkStartUp));
    services.shutdown();
    EXPECT_TRUE(probe->sawShutdownBit);
    EXPECT_FALSE(probe->sawStartUpBit);
    EXPECT_FALSE(hasActivityFlag(ActivityFlag::FrameworkShutdown));

    // Set-up while set up is refused; a second shutdown changes nothing.
    start({});
    EXPECT_FALSE(Services::initialize());
    Services::getInstance().shutdown();
    Services::getInstance().shutdown();
    EXPECT_TRUE(Services::getInstance().getShutdownLog().empty());
}

TEST_F(ServicesSetup, ServicesWhoseDependencyIsSwitchedOff)
{
    FrameworkConfiguration config;
    config.messageCenterEnabled = true; // no queue and no command receiver
    config.linkingServiceEnabled = true; // no login service
    config.qualityStatsEnabled = true; // no asset manager
    config.crossPromotionEnabled = true; // no event tracker
    config.simpleBackendEnabled = true;
    config.commandQueueEnabled = true; // no event tracker, no command receiver
    Services& services = start(config);
    ASSERT_TRUE(services.messageCenter && services.linkingService && services.qualityStats);
    ASSERT_TRUE(services.commandQueue);
    AttrDictionary pushed;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(R"({"msgs":[{"id":"00000000-0000-4000-8000-000000000001"}]})", pushed));
    services.messageCenter->onMessagesNew(pushed);
    EXPECT_EQ(services.messageCenter->getMessages().size(), 1u);
    services.crossPromotion->trackEvent("xpromo.show", AttrDictionary());
    services.commandQueue->start();
    services.commandQueue->flush();
    EXPECT_EQ(services.commandQueue->sentPacketCount(), 0u) << "a confirmation alone waits";
}

TEST_F(ServiceShutdown, ClientsDispatchersAndServiceSteps)
{
    FrameworkConfiguration config = FrameworkConfiguration::forThisGame();
    config.userAgreementServiceEnabled = config.adTrackingServiceEnabled = true;
    Services& services = start(config);
    auto client = services.httpClient;
    auto lowClient = services.lowPrioHttpClient;
    auto work = services.workDispatcher;
    auto main = services.mainThreadDispatcher;
    auto crossPromotion = services.crossPromotion;
    auto agreement = services.userAgreementService;
    auto quality = services.qualityStats;
    crossPromotion->setPromotion("xp-1", 77);
    crossPromotion->setPromotions({ AttrDictionary() });

    services.shutdown();

    const HttpRequest request("https://example.invalid/", HttpRequest::GET);
    const IHttpClient::Callback ignore;
    for (const auto& petition : { client->request(request, ignore), lowClient->request(request, ignore),
             work->dispatch([] {}), main->dispatch([] {}) }) {
        EXPECT_FALSE(petition.isPending());
        EXPECT_EQ(petition.getError().getMessage(), "Service shutdown");
    }
    EXPECT_TRUE(crossPromotion->getPromotions().empty());
    EXPECT_EQ(crossPromotion->getContext().xpromoid, "");
    EXPECT_FALSE(crossPromotion->isShown());
    EXPECT_EQ(agreement->requestAgreement(30, true, nullptr).getError().getMessage(), "Service shutdown");
    EXPECT_TRUE(quality->isShutdown());
}

TEST_F(ServiceShutdown, StepsOfTheNotificationAndAgreementServices)
{
    struct PlatformPart : EmptyNotificationCenter, NeedsShutdown {
        int shutdowns = 0;
        void onShutdown() override { ++shutdowns; }
    };
    auto platform = std::make_shared<PlatformPart>();
    {
        NotificationCenter center(platform);
        center.shutdown();
        center.shutdown();
        EXPECT_EQ(center.getPlatform(), nullptr);
    }
    EXPECT_EQ(platform->shutdowns, 1);

    struct Sub : NeedsShutdown {
        int shutdowns = 0;
        void onShutdown() override { ++shutdowns; }
    };
    auto first = std::make_shared<Sub>();
    auto agreement = std::make_shared<UserAgreementService>();
    agreement->setSubServices(first, nullptr);
    agreement->shutdown();
    agreement->shutdown();
    EXPECT_EQ(first->shutdowns, 1);
}

} // namespace
