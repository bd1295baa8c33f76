#include "ostrel/service/Services.h"

#include "ostrel/ads/AdsProvidersManager.h"
#include "ostrel/appsource/AppSourceHandler.h"
#include "ostrel/assets/AssetAgingCacheManager.h"
#include "ostrel/assets/AssetManager.h"
#include "ostrel/audio/AudioManager.h"
#include "ostrel/audio/EmptyAudioProvider.h"
#include "ostrel/crash/CacheCleanedService.h"
#include "ostrel/crash/CrashNotifier.h"
#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/crash/EmptyCrashReporter.h"
#include "ostrel/crash/EmptyDiagnoserReporter.h"
#include "ostrel/crash/ICrashNotifier.h"
#include "ostrel/crosspromo/CVCrossPromotion.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/fonts/FontsManager.h"
#include "ostrel/gamecenter/EmptyGameCenter.h"
#include "ostrel/legal/UserAgreementService.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/login/CorvaneLoginStorageMigration.h"
#include "ostrel/login/DefaultCorvaneLoginStorage.h"
#include "ostrel/login/EmptyMicrosoftAccount.h"
#include "ostrel/login/LinkingService.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/PlatformAzureAD.h"
#include "ostrel/login/UserIdentity.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/login/UserService.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/QualityStatsHttpClient.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/notification/EmptyNotificationCenter.h"
#include "ostrel/notification/NotificationCenter.h"
#include "ostrel/platform/DeviceTier.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/quality/CorvaneQualityStats.h"
#include "ostrel/quality/QualityStatsSender.h"
#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/service/ActivityFlags.h"
#include "ostrel/service/CurrentTime.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Service.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/simplebackend/CrashNotifier.h"
#include "ostrel/simplebackend/MessageCenter.h"
#include "ostrel/simplebackend/QualityStatsSender.h"
#include "ostrel/social/FriendsManager.h"
#include "ostrel/social/PlatformFacebook.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/tracking/AdTrackingService.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/KilnUserDefaults.h"
#include "ostrel/util/Log.h"

#include "kiln/base/Director.h"

#include <cassert>
#include <thread>
#include <type_traits>

namespace ostrel {

namespace {

enum MemberIndex : size_t {
#define OSTREL_SERVICES_INDEX(Type, name) k_##name,
    OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_INDEX)
#undef OSTREL_SERVICES_INDEX
        kCount
};
static_assert(kCount == Services::kMemberCount);

FrameworkConfiguration& storedConfiguration()
{
    static FrameworkConfiguration configuration;
    return configuration;
}

// The shutdown side of a member whose class the core knows; a class the core does
// not know reports its side through its maker.
template <typename T> std::shared_ptr<NeedsShutdown> shutdownSideOf(const std::shared_ptr<T>& handle)
{
    if constexpr (std::is_convertible_v<T*, NeedsShutdown*>)
        return handle;
    else
        return nullptr;
}

} // namespace

std::atomic<Services::Phase> Services::phase { Services::Phase::Empty };

Services::Services() = default;

Services::~Services()
{
    adsProvidersManager.reset();
    inAppPurchase.reset();
}

Services& Services::record()
{
    static Services instance;
    return instance;
}

Services& Services::getInstance()
{
    assert(phase.load() != Phase::Empty && "ostrel::Services used before Services::initialize");
    return record();
}

void Services::configure(FrameworkConfiguration configuration)
{
    storedConfiguration() = std::move(configuration);
}

const FrameworkConfiguration& Services::getConfiguration()
{
    return storedConfiguration();
}

ServiceFactories& Services::factories()
{
    static ServiceFactories makers;
    return makers;
}

bool Services::initialize()
{
    Phase expected = phase.load();
    if (expected == Phase::SettingUp || expected == Phase::Ready) {
        OSTREL_LOG_ERROR("[Services::initialize] the services are already set up");
        return false;
    }
    {
        ActivityScope startUp(ActivityFlag::FrameworkStartUp);
        phase = Phase::SettingUp;
        record().setup();
        phase = Phase::Ready;
        // The application's after-set-up step; a launch without one is a programming error.
        if (onReady)
            onReady();
        else
            OSTREL_LOG_ERROR("[Services::initialize] no services-ready step is installed");
    }
    return true;
}

bool Services::isSetUp()
{
    return phase.load() == Phase::Ready;
}

bool Services::isSettingUp()
{
    return phase.load() == Phase::SettingUp;
}

const std::array<const char*, Services::kMemberCount>& Services::memberNames()
{
    static const std::array<const char*, kMemberCount> names = {
#define OSTREL_SERVICES_NAME(Type, name) #name,
        OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_NAME)
#undef OSTREL_SERVICES_NAME
    };
    return names;
}

bool Services::has(const std::string& memberName) const
{
#define OSTREL_SERVICES_HAS(Type, name)                                                                      \
    if (memberName == #name)                                                                                 \
        return name != nullptr;
    OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_HAS)
#undef OSTREL_SERVICES_HAS
    return false;
}

template <typename T> void Services::put(size_t index, std::shared_ptr<T>& slot, std::shared_ptr<T> value)
{
    if (!value)
        return;
    shutdownSides[index] = shutdownSideOf(value);
    slot = std::move(value);
    creationLog.emplace_back(memberNames()[index]);
}

template <typename T>
void Services::make(size_t index, std::shared_ptr<T>& slot, bool enabled,
    const std::function<MadeService<T>(Services&)>& factory)
{
    if (!enabled || !factory)
        return;
    MadeService<T> made = factory(*this);
    if (!made.handle)
        return;
    put(index, slot, std::move(made.handle));
    if (made.service)
        shutdownSides[index] = made.service;
}

std::string Services::buildUrl(const std::string& path)
{
    std::string url = hooks::baseUrl();
    if (storedConfiguration().userPathEnabled) {
        std::string device;
        if (auto* services = &record(); services->deviceInfo)
            device = services->deviceInfo->getDeviceUid();
        // Appended piece by piece: one concatenated temporary trips a false -Wrestrict
        // warning in optimised builds.
        url += '/';
        url += hooks::userId();
        url += '/';
        url += device;
        if (path.empty() || path.front() != '/')
            url += "/";
    }
    return url + path;
}

void Services::setupNetworking()
{
    const FrameworkConfiguration& config = storedConfiguration();
    ServiceFactories& makers = factories();
    callback = nullptr;
    creationLog.clear();
    shutdownSides = {};
    // A record set up again after a shutdown drops the two members that shutdown leaves.
    microsoftAccount.reset();
    braze.reset();

    // The two services clients, each on its own request thread.
    ServicesHttpSettings httpSettings = config.http;
    if (!config.proxy.empty()) {
        auto extra = httpSettings.setup.extraSetup;
        httpSettings.setup.extraSetup = [extra, proxy = config.proxy](HttpRequest& request) {
            if (extra)
                extra(request);
            if (request.getProxy().empty())
                request.setProxy(proxy);
        };
    }
    ServicesHttpStack stack
        = makeServicesHttpStack(std::make_shared<CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<CurlHttpClient>("ServicesLowPrioCurlHttpClient"), httpSettings);
    // The main client is measured by the quality statistics (outermost decorator).
    put(k_httpClient, httpClient,
        std::shared_ptr<IHttpClient>(std::make_shared<QualityStatsHttpClient>(stack.main)));
    put(k_lowPrioHttpClient, lowPrioHttpClient, stack.lowPriority);

    put(k_workDispatcher, workDispatcher, std::make_shared<ThreadDispatcher>("WorkDispatcher", 0.0, 3));
    put(k_mainThreadDispatcher, mainThreadDispatcher, KLDispatcher::create());
    // Without a director (tools, tests) the main-thread dispatcher is run by its owner.
    if (kiln::Director* director = kiln::Director::getInstanceIfExists())
        mainThreadDispatcher->start(director->getScheduler(), 0);

    if (config.assetManagerEnabled)
        put(k_assetManager, assetManager, std::make_shared<AssetManager>());
    put(k_deviceInfo, deviceInfo, std::make_shared<PlatformDeviceInfo>());
    put(k_storage, storage, TransitionAttrStorage::createMain(appDirectories()));
    put(k_scheduler, scheduler, std::make_shared<Scheduler>());
    Scheduler::setGlobal(scheduler);
    put(k_deviceTier, deviceTier, std::make_shared<DeviceTier>());
    put(k_userManager, userManager, std::make_shared<UserManager>());
    make(k_userService, userService, true, makers.userService);
    put(k_audioManager, audioManager, std::make_shared<AudioManager>());
    // The platform's diagnoser when enabled and available, else the empty one.
    make(k_diagnoserReporter, diagnoserReporter, config.diagnoserReporterEnabled, makers.diagnoserReporter);
    if (!diagnoserReporter)
        put(k_diagnoserReporter, diagnoserReporter,
            std::shared_ptr<IDiagnoserReporter>(std::make_shared<EmptyDiagnoserReporter>()));

    // The crash reporter takes its notifier at construction: the notifier is made here.
    // The HTTP notifier unless a maker brings another (the simple-backend one has none).
    std::unique_ptr<ICrashNotifier> notifier;
    if (makers.crashNotifier)
        notifier = makers.crashNotifier(*this, config.simpleBackendEnabled);
    else if (config.simpleBackendEnabled)
        notifier
            = std::make_unique<simplebackend::CrashNotifier>(deviceInfo, [this] { return eventTracker; });
    else
        notifier = std::make_unique<CrashNotifier>(deviceInfo, httpClient);
    put(k_crashReporter, crashReporter,
        std::make_shared<CrashReporterManager>(std::make_unique<EmptyCrashReporter>(), deviceInfo,
            workDispatcher, std::move(notifier), config.crashProviders));

    if (config.assetAgingCacheEnabled) {
        std::shared_ptr<IUserDefaults> defaults
            = config.userDefaults ? config.userDefaults : std::make_shared<KilnUserDefaults>();
        put(k_assetAgingCache, assetAgingCache,
            std::make_shared<AssetAgingCacheManager>(workDispatcher, defaults,
                std::vector<std::string> { appDirectories().localData }, [] { return getCurrentTime(); }));
    }
    make(k_qualityStats, qualityStats, config.qualityStatsEnabled, makers.qualityStats);
    if (config.qualityStatsEnabled && !qualityStats)
        put(k_qualityStats, qualityStats, std::make_shared<CorvaneQualityStats>());
    if (config.localizationEnabled)
        put(k_localization, localization, std::make_shared<CorvaneLocalization>(config.localization));
    if (config.commandReceiverEnabled)
        put(k_commandReceiver, commandReceiver, std::make_shared<CommandReceiver>());
    // The simple backend's services exist only behind their switches (off in this game).
    make(k_messageCenter, messageCenter, config.messageCenterEnabled, makers.messageCenter);
    if (config.messageCenterEnabled && !messageCenter)
        put(k_messageCenter, messageCenter, std::make_shared<simplebackend::MessageCenter>());
    const bool simpleQueue = config.commandQueueEnabled && config.simpleBackendEnabled;
    make(k_commandQueue, commandQueue, simpleQueue, makers.commandQueue);
    if (simpleQueue && !commandQueue)
        put(k_commandQueue, commandQueue, std::make_shared<simplebackend::CommandQueue>());
    make(k_externalAnalytics, externalAnalytics, config.externalAnalyticsEnabled, makers.externalAnalytics);
    if (config.eventTrackerEnabled)
        put(k_eventTracker, eventTracker, std::make_shared<EventTracker>());
    if (config.azureADEnabled)
        put(k_azureAD, azureAD, std::make_shared<PlatformAzureAD>());
    make(k_facebook, facebook, config.facebookEnabled, makers.facebook);
    if (config.facebookEnabled && !facebook)
        put(k_facebook, facebook, std::make_shared<PlatformFacebook>(nullptr, mainThreadDispatcher));
    make(k_gameCenter, gameCenter, config.gameCenterEnabled, makers.gameCenter);
    if (config.gameCenterEnabled && !gameCenter)
        put(k_gameCenter, gameCenter, std::make_shared<EmptyGameCenter>());
    make(k_appleSignIn, appleSignIn, config.appleSignInEnabled, makers.appleSignIn);
    if (config.microsoftAccountEnabled)
        put(k_microsoftAccount, microsoftAccount,
            std::shared_ptr<IMicrosoftAccount>(
                std::make_shared<EmptyMicrosoftAccount>(mainThreadDispatcher, storage)));
    if (config.marketingAttributionEnabled)
        put(k_marketingAttribution, marketingAttribution, std::make_shared<MarketingAttributionManager>());
    make(k_marketingTracker, marketingTracker, !config.marketingTracker.empty(), makers.marketingTracker);
    make(k_inAppPurchase, inAppPurchase, config.inAppPurchaseEnabled, makers.inAppPurchase);
    make(k_notificationCenter, notificationCenter, config.notificationCenterEnabled,
        makers.notificationCenter);
    if (config.notificationCenterEnabled && !notificationCenter)
        put(k_notificationCenter, notificationCenter,
            std::make_shared<NotificationCenter>(std::make_shared<EmptyNotificationCenter>()));
    if (config.adsProvidersManagerEnabled)
        put(k_adsProvidersManager, adsProvidersManager, std::make_shared<AdsProvidersManager>());
    if (config.realtime.enabled)
        put(k_connectionManager, connectionManager, std::make_shared<ConnectionManager>(config.realtime));
    make(k_socialFrameworkManager, socialFrameworkManager, config.socialFrameworkEnabled,
        makers.socialFrameworkManager);
    make(k_playersManager, playersManager, config.playersManagerEnabled, makers.playersManager);
    make(k_alliancesManager, alliancesManager, config.alliancesManagerEnabled, makers.alliancesManager);
    make(k_chatManager, chatManager, config.chatManagerEnabled, makers.chatManager);
    make(k_messagingSystemManager, messagingSystemManager, config.messagingSystemEnabled,
        makers.messagingSystemManager);
    make(k_friendsManager, friendsManager, config.friendsManagerEnabled, makers.friendsManager);
    make(k_donationsManager, donationsManager, config.donationsManagerEnabled, makers.donationsManager);
    if (config.loginServiceEnabled)
        put(k_loginService, loginService, std::make_shared<LoginService>());
    make(k_linkingService, linkingService, config.linkingServiceEnabled, makers.linkingService);
    if (config.linkingServiceEnabled && !linkingService)
        put(k_linkingService, linkingService, std::make_shared<LinkingService>());
    make(k_crossPromotion, crossPromotion, config.crossPromotionEnabled, makers.crossPromotion);
    if (config.crossPromotionEnabled && !crossPromotion)
        put(k_crossPromotion, crossPromotion, std::make_shared<CVCrossPromotion>());
    make(k_videoRecord, videoRecord, config.videoRecordEnabled, makers.videoRecord);
    if (config.loginStorageMigrationEnabled)
        put(k_loginStorageMigration, loginStorageMigration, std::make_shared<CorvaneLoginStorageMigration>());
    make(k_frameSkipManager, frameSkipManager, config.frameSkipManagerEnabled, makers.frameSkipManager);
    if (config.fontsManagerEnabled)
        put(k_fontsManager, fontsManager, std::make_shared<FontsManager>());
    make(k_userAgreementService, userAgreementService, config.userAgreementServiceEnabled,
        makers.userAgreementService);
    if (config.userAgreementServiceEnabled && !userAgreementService)
        put(k_userAgreementService, userAgreementService, std::make_shared<UserAgreementService>());
    make(k_adTrackingService, adTrackingService, config.adTrackingServiceEnabled, makers.adTrackingService);
    if (config.adTrackingServiceEnabled && !adTrackingService)
        put(k_adTrackingService, adTrackingService, std::make_shared<AdTrackingService>());
    make(k_braze, braze, config.brazeEnabled, makers.braze);
    put(k_appSourceHandler, appSourceHandler, std::make_shared<AppSourceHandler>());
}

void Services::setup()
{
    const FrameworkConfiguration& config = storedConfiguration();
    setupNetworking();

    // Login storage of the user manager.
    if (userManager && storage)
        userManager->setLoginStorage(std::make_unique<DefaultCorvaneLoginStorage>(storage));
    if (diagnoserReporter)
        diagnoserReporter->setDeviceInfo(deviceInfo);
    // The crash reporter's timers and lifecycle breadcrumbs.
    if (crashReporter)
        crashReporter->init(scheduler);
    // The asset manager's own transport thread exists only with an asset manager.
    if (assetManager) {
        assetHttpClient = std::make_shared<CurlHttpClient>("AssetManagerHttpClient");
        std::shared_ptr<IHttpClient> assetTransport = assetHttpClient;
        if (qualityStats && config.qualityStatsForAssets) {
            auto measured = std::make_shared<QualityStatsHttpClient>(assetHttpClient);
            qualityStats->addWatchedClient(measured);
            assetTransport = measured;
        }
        assetManager->setup(assetTransport, config.assetHttpConnections, config.assetMaxAttempts,
            mainThreadDispatcher, workDispatcher, {}, config.assetReferer);
        assetManager->setAgingCache(assetAgingCache);
    }
    if (assetAgingCache) {
        assetAgingCache->setScheduler(scheduler);
        assetAgingCache->configure(config.agingCache);
    }
    if (localization) {
        std::shared_ptr<IAppInfo> appInfo;
        if (deviceInfo)
            appInfo = std::shared_ptr<IAppInfo>(deviceInfo, &deviceInfo->getAppInfo());
        localization->setup(
            lowPrioHttpClient, mainThreadDispatcher, workDispatcher, appInfo, config.localization.formatMode);
    }
    if (marketingAttribution)
        marketingAttribution->init(
            eventTracker, mainThreadDispatcher, deviceInfo, storage, config.defaultMarketingConsent);
    // The identity provider's settings come from configuration, never from code.
    if (azureAD)
        azureAD->configure(config.azureAD);
    if (eventTracker)
        eventTracker->init(scheduler, deviceInfo, commandQueue, mainThreadDispatcher, lowPrioHttpClient);
    if (deviceTier)
        deviceTier->init(deviceInfo);
    if (qualityStats) {
        std::unique_ptr<IQualityStatsSender> sender;
        if (config.simpleBackendEnabled)
            sender = std::make_unique<simplebackend::QualityStatsSender>(eventTracker);
        else
            sender = std::make_unique<QualityStatsSender>();
        sender->setup(deviceInfo, httpClient);
        qualityStats->init(std::move(sender), scheduler, workDispatcher);
        qualityStats->addWatchedClient(std::dynamic_pointer_cast<QualityStatsHttpClient>(httpClient));
        qualityStats->setCacheDirectories({ appDirectories().cache });
    }
    if (commandQueue)
        commandQueue->setup(httpClient, mainThreadDispatcher, scheduler, eventTracker, commandReceiver);
    if (messageCenter)
        messageCenter->setup(commandQueue, commandReceiver);
    if (loginService) {
        loginService->setUserManager(userManager);
        loginService->setDeviceInfo(deviceInfo);
        loginService->setHttpClient(httpClient);
        loginService->setMainDispatcher(mainThreadDispatcher);
        // Login answers replace the player's credentials: they must carry the backend's
        // signature under the services client's key.
        loginService->setAnswerKey(config.http.bootstrapKey);
        loginService->setUserService(userService);
        loginService->installIdHooks();
    }
    if (linkingService) {
        linkingService->setLoginService(loginService);
        linkingService->setUserManager(userManager);
        linkingService->setHttpClient(httpClient);
        linkingService->setMainDispatcher(mainThreadDispatcher);
    }
    if (userAgreementService) {
        userAgreementService->setHttpClient(httpClient);
        userAgreementService->setUserManager(userManager);
        userAgreementService->setDeviceInfo(deviceInfo);
        userAgreementService->setMainDispatcher(mainThreadDispatcher);
    }
    if (crossPromotion)
        crossPromotion->setTracker(eventTracker);
    if (connectionManager)
        connectionManager->setup(
            deviceInfo, scheduler, loginService ? loginService->realtimeLoginData() : nullptr);
    // The social services that follow the realtime channel.
    if (friendsManager)
        friendsManager->setConnectionManager(connectionManager);
    if (loginStorageMigration) {
        loginStorageMigration->setStorage(storage);
        loginStorageMigration->setUserManager(userManager);
    }
    if (fontsManager)
        fontsManager->setProviders(config.customFontsFolder);
    if (audioManager) {
        audioManager->setAssetManager(assetManager);
        audioManager->setProvider(std::make_unique<EmptyAudioProvider>());
    }
    if (appSourceHandler)
        appSourceHandler->init(scheduler);

    // Made last: it reports through the event tracker and the crash reporter.
    std::shared_ptr<IUserDefaults> defaults
        = config.userDefaults ? config.userDefaults : std::make_shared<KilnUserDefaults>();
    CacheCleanedService::TrackEvent trackEvent;
    if (eventTracker)
        trackEvent = [tracker = std::weak_ptr<EventTracker>(eventTracker)](
                         const std::string& name, const AttrDictionary& data) {
            if (auto target = tracker.lock())
                target->track(name, data);
        };
    put(k_cacheCleanedService, cacheCleanedService,
        std::make_shared<CacheCleanedService>(crashReporter, std::move(trackEvent),
            config.cacheCleanedTracksEvent, config.cacheCleanedMessage, appDirectories().cache, defaults));
}

void Services::shutdown()
{
    auto release = [this](size_t index, auto& handle) {
        if (index == k_microsoftAccount || index == k_braze || !handle)
            return;
        shutdownLog.emplace_back(memberNames()[index]);
        if (auto side = shutdownSides[index].lock())
            side->shutdown();
        shutdownSides[index].reset();
        handle.reset();
        if (index == k_assetManager && assetHttpClient) {
            assetHttpClient->shutdown();
            assetHttpClient.reset();
        }
    };
    ActivityScope shuttingDown(ActivityFlag::FrameworkShutdown);
    shutdownLog.clear();
    release(k_appSourceHandler, appSourceHandler);
#define OSTREL_SERVICES_RELEASE(Type, name) release(k_##name, name);
    OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_RELEASE)
#undef OSTREL_SERVICES_RELEASE
    if (assetHttpClient) {
        assetHttpClient->shutdown();
        assetHttpClient.reset();
    }
    if (phase.load() != Phase::Empty)
        phase = Phase::ShutDown;
}

std::shared_ptr<Scheduler> getScheduler()
{
    return Scheduler::global();
}

UserIdentity* Services::getUserIdentity()
{
    Services& services = getInstance();
    return services.userManager ? &services.userManager->identity() : nullptr;
}

} // namespace ostrel
