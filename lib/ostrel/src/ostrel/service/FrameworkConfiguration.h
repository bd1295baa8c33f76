#pragma once

#include "ostrel/assets/AssetAgingCacheManager.h"
#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/realtime/ConnectionManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

class IUserDefaults;

// The identity provider's application settings. Deployment values: they come from the
// application's configuration, never from code, and are never logged.
struct AzureADSettings {
    std::string clientId;
    std::string tenant;
    std::string authority;
    std::string redirectUri;
    std::string scope;
    std::string policy;
};

// The social network's application settings (configuration, never code).
struct SocialNetworkSettings {
    std::string appId;
    std::string clientToken;
    std::string displayName;
    std::string urlSchemeSuffix;
};

// What the application's start-up decides before the framework's services are set up:
// one switch per optional service (the service exists only when its switch is on), the
// simple-backend switch (which picks the simple-backend variants of the command queue,
// crash notifier, quality sender, in-app purchase and push-token notifier) and the
// settings the services are built with. Filled on the main thread before
// Services::setup; read only by the bootstrap and the services.
struct FrameworkConfiguration {
    // The switches of this game: every optional service it uses on, the simple backend,
    // its message centre, the sign-in providers it does not offer, messaging, friends,
    // donations, video recording and Braze off. The user-agreement and ad-tracking
    // switches are the application's to set; the realtime channel is on when its
    // configuration is filled in (realtime.enabled).
    static FrameworkConfiguration forThisGame()
    {
        FrameworkConfiguration config;
        config.assetManagerEnabled = config.assetAgingCacheEnabled = config.qualityStatsEnabled = true;
        config.localizationEnabled = config.commandReceiverEnabled = config.externalAnalyticsEnabled = true;
        config.eventTrackerEnabled = config.azureADEnabled = config.facebookEnabled = true;
        config.gameCenterEnabled = config.marketingAttributionEnabled = config.inAppPurchaseEnabled = true;
        config.notificationCenterEnabled = config.adsProvidersManagerEnabled = true;
        config.socialFrameworkEnabled = config.playersManagerEnabled = config.alliancesManagerEnabled = true;
        config.chatManagerEnabled = config.loginServiceEnabled = config.linkingServiceEnabled = true;
        config.crossPromotionEnabled = config.loginStorageMigrationEnabled = true;
        config.frameSkipManagerEnabled = config.fontsManagerEnabled = true;
        return config;
    }

    // Optional services.
    bool qualityStatsEnabled = false;
    bool localizationEnabled = false;
    bool commandReceiverEnabled = false;
    bool messageCenterEnabled = false;
    // The simple backend's command queue also needs simpleBackendEnabled.
    bool commandQueueEnabled = false;
    bool externalAnalyticsEnabled = false;
    bool eventTrackerEnabled = false;
    bool azureADEnabled = false;
    bool facebookEnabled = false;
    bool gameCenterEnabled = false;
    bool appleSignInEnabled = false;
    bool microsoftAccountEnabled = false;
    bool assetManagerEnabled = false;
    bool marketingAttributionEnabled = false;
    bool inAppPurchaseEnabled = false;
    bool notificationCenterEnabled = false;
    bool adsProvidersManagerEnabled = false;
    bool loginServiceEnabled = false;
    bool linkingServiceEnabled = false;
    bool crossPromotionEnabled = false;
    bool videoRecordEnabled = false;
    bool loginStorageMigrationEnabled = false;
    bool assetAgingCacheEnabled = false;
    bool diagnoserReporterEnabled = false;
    bool socialFrameworkEnabled = false;
    bool playersManagerEnabled = false;
    bool alliancesManagerEnabled = false;
    bool chatManagerEnabled = false;
    bool messagingSystemEnabled = false;
    bool friendsManagerEnabled = false;
    bool donationsManagerEnabled = false;
    bool frameSkipManagerEnabled = false;
    bool fontsManagerEnabled = false;
    bool userAgreementServiceEnabled = false;
    bool adTrackingServiceEnabled = false;
    bool brazeEnabled = false;

    bool simpleBackendEnabled = false;
    // Downloaded zip files are checked before they are used.
    bool zipCheckEnabled = false;
    // Backend addresses carry "/<user id>/<device id>/" after the base (Services::buildUrl).
    bool userPathEnabled = false;
    // The asset client's requests are measured by the quality statistics too.
    bool qualityStatsForAssets = false;
    // Marketing trackers may track when no remote consent setting says otherwise.
    bool defaultMarketingConsent = false;

    AzureADSettings azureAD;
    SocialNetworkSettings socialNetwork;
    // The marketing tracker to make; empty: none.
    std::string marketingTracker;

    // The two services clients: signing, request set-up and an optional "host:port"
    // proxy. A proxy never turns TLS verification or key pinning off.
    ServicesHttpSettings http;
    std::string proxy;
    // Downloads the asset client runs at once (its connection setting).
    uint32_t assetHttpConnections = 4;
    int32_t assetMaxAttempts = 3;
    std::string assetReferer;
    AssetAgingCacheManager::Configuration agingCache;
    // Folder of the game's own fonts ("common/Fonts").
    std::string customFontsFolder;
    LocalizationConfig localization;
    // The realtime channel exists only when this reports itself enabled.
    ConnectionManager::Config realtime;
    // The crash reporter's value providers (the same player-level function the
    // application installs as ostrel::hooks::playerLevel).
    CrashReporterManager::Providers crashProviders;
    // The cache-cleaned check: its breadcrumb and whether it tracks an event.
    std::string cacheCleanedMessage = "Cache cleaned by the operating system";
    bool cacheCleanedTracksEvent = true;
    // The settings store of the framework (the engine's user defaults when empty).
    std::shared_ptr<IUserDefaults> userDefaults;
};

} // namespace ostrel
