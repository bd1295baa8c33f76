#pragma once

#include "ostrel/service/FrameworkConfiguration.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class NeedsShutdown;
class ICrashNotifier;
class Services;

class IHttpClient;
class ThreadDispatcher;
class KLDispatcher;
class PlatformDeviceInfo;
class Scheduler;
class CrashReporterManager;
class CorvaneQualityStats;
class CorvaneLocalization;
class CommandReceiver;
namespace simplebackend {
class MessageCenter;
class CommandQueue;
} // namespace simplebackend
class ExternalAnalytics;
class EventTracker;
class PlatformAzureAD;
class PlatformFacebook;
class EmptyGameCenter;
class EmptyAppleSignIn;
class IMicrosoftAccount;
class AssetManager;
class MarketingAttributionManager;
class TransitionAttrStorage;
class IInAppPurchase;
class NotificationCenter;
class AdsProvidersManager;
class IMarketingTracker;
class DeviceTier;
class LoginService;
class LinkingService;
class UserManager;
class UserService;
class UserIdentity;
class CVCrossPromotion;
class EmptyVideoRecord;
class CorvaneLoginStorageMigration;
class AssetAgingCacheManager;
class IDiagnoserReporter;
class ConnectionManager;
class SocialFrameworkManager;
class PlayersManager;
class AlliancesManager;
class ChatManager;
class MessagingSystemManager;
class FriendsManager;
class DonationsManager;
class FrameSkipManager;
class FontsManager;
class UserAgreementService;
class AdTrackingService;
class AudioManager;
class CacheCleanedService;
class EmptyBraze;
class AppSourceHandler;

// The record's members in declared order: (type, member name).
#define OSTREL_SERVICES_MEMBERS(X)                                                                           \
    X(IHttpClient, httpClient)                                                                               \
    X(IHttpClient, lowPrioHttpClient)                                                                        \
    X(ThreadDispatcher, workDispatcher)                                                                      \
    X(KLDispatcher, mainThreadDispatcher)                                                                    \
    X(PlatformDeviceInfo, deviceInfo)                                                                        \
    X(Scheduler, scheduler)                                                                                  \
    X(CrashReporterManager, crashReporter)                                                                   \
    X(CorvaneQualityStats, qualityStats)                                                                     \
    X(CorvaneLocalization, localization)                                                                     \
    X(CommandReceiver, commandReceiver)                                                                      \
    X(simplebackend::MessageCenter, messageCenter)                                                           \
    X(simplebackend::CommandQueue, commandQueue)                                                             \
    X(ExternalAnalytics, externalAnalytics)                                                                  \
    X(EventTracker, eventTracker)                                                                            \
    X(PlatformAzureAD, azureAD)                                                                              \
    X(PlatformFacebook, facebook)                                                                            \
    X(EmptyGameCenter, gameCenter)                                                                           \
    X(EmptyAppleSignIn, appleSignIn)                                                                         \
    X(IMicrosoftAccount, microsoftAccount)                                                                   \
    X(AssetManager, assetManager)                                                                            \
    X(MarketingAttributionManager, marketingAttribution)                                                     \
    X(TransitionAttrStorage, storage)                                                                        \
    X(IInAppPurchase, inAppPurchase)                                                                         \
    X(NotificationCenter, notificationCenter)                                                                \
    X(AdsProvidersManager, adsProvidersManager)                                                              \
    X(IMarketingTracker, marketingTracker)                                                                   \
    X(DeviceTier, deviceTier)                                                                                \
    X(LoginService, loginService)                                                                            \
    X(LinkingService, linkingService)                                                                        \
    X(UserManager, userManager)                                                                              \
    X(UserService, userService)                                                                              \
    X(CVCrossPromotion, crossPromotion)                                                                      \
    X(EmptyVideoRecord, videoRecord)                                                                         \
    X(CorvaneLoginStorageMigration, loginStorageMigration)                                                   \
    X(AssetAgingCacheManager, assetAgingCache)                                                               \
    X(IDiagnoserReporter, diagnoserReporter)                                                                 \
    X(ConnectionManager, connectionManager)                                                                  \
    X(SocialFrameworkManager, socialFrameworkManager)                                                        \
    X(PlayersManager, playersManager)                                                                        \
    X(AlliancesManager, alliancesManager)                                                                    \
    X(ChatManager, chatManager)                                                                              \
    X(MessagingSystemManager, messagingSystemManager)                                                        \
    X(FriendsManager, friendsManager)                                                                        \
    X(DonationsManager, donationsManager)                                                                    \
    X(FrameSkipManager, frameSkipManager)                                                                    \
    X(FontsManager, fontsManager)                                                                            \
    X(UserAgreementService, userAgreementService)                                                            \
    X(AdTrackingService, adTrackingService)                                                                  \
    X(AudioManager, audioManager)                                                                            \
    X(CacheCleanedService, cacheCleanedService)                                                              \
    X(EmptyBraze, braze)                                                                                     \
    X(AppSourceHandler, appSourceHandler)

// What a service factory hands back: the handle for the record and, when the object
// is a framework service, its shutdown side (the record shuts it down before releasing
// the handle on termination).
template <typename T> struct MadeService {
    std::shared_ptr<T> handle;
    std::shared_ptr<NeedsShutdown> service;
};

// Makers of the services whose classes live outside the framework core. A service's
// maker is called by the bootstrap at that service's place in the creation order, and
// only when the service's switch is on; without a maker the slot stays empty. The
// components that bring those classes install their maker before Services::initialize.
struct ServiceFactories {
#define OSTREL_SERVICES_FACTORY(Type, name) std::function<MadeService<Type>(Services&)> name;
    OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_FACTORY)
#undef OSTREL_SERVICES_FACTORY
    // The crash notifier handed to the crash reporter (HTTP or simple-backend variant,
    // as the simple-backend switch says).
    std::function<std::unique_ptr<ICrashNotifier>(Services&, bool simpleBackend)> crashNotifier;
};

// The framework's process-wide services record: every long-lived framework service,
// each held by a shared handle in a named member, created by type and wired to the
// services it needs by explicit initialisation calls. A switched-off service is an
// empty handle, and every wiring step accepts empty dependencies.
//
// Life: the record exists from first use; Services::initialize fills it once on the
// main thread when launching has finished; after that no member is replaced (reads
// from any thread are as safe as the service read). Services::shutdown, on
// termination, shuts the members down and empties them: the app-source handler first,
// then every member in declared order, leaving `microsoftAccount` and `braze` alone.
// Reaching the record before it was set up is a programming error (asserted in debug
// builds): nothing may cache members earlier.
class Services {
public:
    static constexpr size_t kMemberCount = 52;

    // The record; asserts in debug builds that Services::initialize has begun.
    static Services& getInstance();

    // Stores the configuration the next set-up reads (main thread, before initialize).
    static void configure(FrameworkConfiguration configuration);
    static const FrameworkConfiguration& getConfiguration();
    // The makers of services outside the framework core (see ServiceFactories).
    static ServiceFactories& factories();

    // Called by initialize right after setup (the application's services-ready hook).
    static inline std::function<void()> onReady;

    // The framework's launch step: sets the setting-up phase, runs setup, then onReady.
    // Refused (logged, false) while the record is set up; a record that was shut down
    // may be set up again.
    static bool initialize();
    static bool isSetUp();
    static bool isSettingUp();

    // Creates and wires every service from the stored configuration.
    void setup();
    // Creates the clients, dispatchers, storage and every service of the record, in
    // creation order (the first step of setup).
    void setupNetworking();
    // Shuts the members down and empties them (see the class comment). Safe to repeat.
    void shutdown();

    // The backend address of `path` ("/track"): ostrel::hooks::baseUrl, then, when the
    // user-path switch is on, "/" + user id + "/" + device id, then the path.
    static std::string buildUrl(const std::string& path);

    // The player's identity (the user manager's); null while the record has no user
    // manager.
    static UserIdentity* getUserIdentity();

    // Names of the members filled by the current set-up, in the order they were made.
    const std::vector<std::string>& getCreationLog() const { return creationLog; }
    // Names of the members the last shutdown shut down or released, in that order.
    const std::vector<std::string>& getShutdownLog() const { return shutdownLog; }
    // Member names in declared order.
    static const std::array<const char*, kMemberCount>& memberNames();
    // Whether the member of that name holds a service.
    bool has(const std::string& memberName) const;

    // The callback slot at the head of the record (emptied by setupNetworking).
    std::function<void()> callback;
#define OSTREL_SERVICES_MEMBER(Type, name) std::shared_ptr<Type> name;
    OSTREL_SERVICES_MEMBERS(OSTREL_SERVICES_MEMBER)
#undef OSTREL_SERVICES_MEMBER

    Services();
    // Releases the ads providers, then the in-app purchase service, then the members in
    // reverse declared order.
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    enum class Phase { Empty, SettingUp, Ready, ShutDown };
    static Services& record();

    template <typename T> void put(size_t index, std::shared_ptr<T>& slot, std::shared_ptr<T> value);
    template <typename T>
    void make(size_t index, std::shared_ptr<T>& slot, bool enabled,
        const std::function<MadeService<T>(Services&)>& factory);

    static std::atomic<Phase> phase;
    std::array<std::weak_ptr<NeedsShutdown>, kMemberCount> shutdownSides;
    std::vector<std::string> creationLog;
    std::vector<std::string> shutdownLog;
    // The asset manager's own transport, shut down with the asset manager.
    std::shared_ptr<IHttpClient> assetHttpClient;
};

// The record's scheduler as a process-wide provider: Scheduler::global(), registered
// by setup; empty before setup and after shutdown.
std::shared_ptr<Scheduler> getScheduler();

} // namespace ostrel
