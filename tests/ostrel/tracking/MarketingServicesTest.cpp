#include "ostrel/login/EmptyMicrosoftAccount.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/storage/FolderAttrStorage.h"
#include "ostrel/storage/TransitionAttrStorage.h"
#include "ostrel/tracking/CheckApps.h"
#include "ostrel/tracking/IMarketingTracker.h"
#include "ostrel/tracking/MarketingAttributionManager.h"
#include "ostrel/tracking/PushTokenNotifier.h"
#include "ostrel/util/AttrBool.h"
#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/KilnUserDefaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ostrel;

class RecordingTracker : public IMarketingTracker {
public:
    void setTrackingEnabled(bool value) override { enabled = value; }
    void setUserId(const std::string& value) override { userId = value; }
    void setAttributionTimeout(int64_t seconds) override { timeout = seconds; }
    void setFirstInstall(bool value) override { firstInstall = value; }

    std::optional<bool> enabled;
    std::string userId;
    std::optional<int64_t> timeout;
    std::optional<bool> firstInstall;
};

class MarketingConsent : public ::testing::Test {
protected:
    void TearDown() override
    {
        hooks::userId.uninstall();
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
    }
    brimvale::test::TempDir folder;
};

TEST_F(MarketingConsent, RemoteSettingOverDefault)
{
    hooks::userId.install([] { return std::string("u1"); });
    struct Case {
        std::optional<std::string> remote;
        bool defaultConsent;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        { "before_install", false, true },
        { "never", true, false },
        { "sometimes", true, std::nullopt },
        { "", false, std::nullopt },
        { std::nullopt, true, true },
        { std::nullopt, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote.value_or("<none>"));
        auto storage = std::make_shared<FolderAttrStorage>(folder.path().string());
        MarketingAttributionManager manager;
        manager.init(nullptr, nullptr, nullptr, storage, c.defaultConsent);
        manager.setRemoteConsent(c.remote);
        manager.setAttributionTimeout(0);
        RecordingTracker tracker;
        manager.applyConsent(tracker);
        EXPECT_EQ(tracker.enabled, c.expected);
        EXPECT_EQ(tracker.userId, "u1");
        EXPECT_FALSE(tracker.timeout.has_value());
        manager.setAttributionTimeout(45);
        manager.applyConsent(tracker);
        EXPECT_EQ(tracker.timeout, 45);
    }
}

TEST_F(MarketingConsent, FirstInstallFlagWrittenOnceAndTrackersRegisteredWhenTheGameStarts)
{
    FrameworkConfiguration config;
    config.marketingAttributionEnabled = true;
    config.defaultMarketingConsent = true;
    Services::configure(config);
    ASSERT_TRUE(Services::initialize());
    auto manager = Services::getInstance().marketingAttribution;
    auto storage = Services::getInstance().storage;
    AttrBool flag(false);
    ASSERT_TRUE(storage->load(MarketingAttributionManager::kPreviouslyInstalledKey, flag));
    EXPECT_TRUE(flag.toBool());
    const bool firstRun = !manager->wasPreviouslyInstalled();

    auto tracker = std::make_shared<RecordingTracker>();
    manager->addTracker(tracker);
    gameStartedSignal.emit(); // nobody logged in: nothing happens
    EXPECT_FALSE(tracker->enabled.has_value());
    hooks::userId.install([] { return std::string("u9"); });
    gameStartedSignal.emit();
    EXPECT_EQ(tracker->enabled, true);
    EXPECT_EQ(tracker->firstInstall, firstRun);
    EXPECT_EQ(manager->getRegisteredTrackers().size(), 1u);

    // A second set-up reads the flag it wrote.
    Services::getInstance().shutdown();
    ASSERT_TRUE(Services::initialize());
    EXPECT_TRUE(Services::getInstance().marketingAttribution->wasPreviouslyInstalled());
}

class RecordingSender : public IPushTokenSender {
public:
    void send(const std::string& token, const std::string&, bool allow, Completion completion) override
    {
        sent.emplace_back(token, allow);
        completion(fail ? Error("offline", 475, "HttpResponse") : Error());
    }
    std::vector<std::pair<std::string, bool>> sent;
    bool fail = false;
};

TEST(PushToken, SendsOnlyChangesAndStoresOnlySuccess)
{
    hooks::userId.install([] { return std::string("u1"); });
    auto defaults = std::make_shared<MemoryUserDefaults>();
    auto sender = std::make_shared<RecordingSender>();
    PushTokenNotifier notifier(sender, defaults);
    notifier.setToken("tokA");
    notifier.setAllowNotifications(true);

    sender->fail = true;
    notifier.syncToken();
    EXPECT_EQ(defaults->getString(PushTokenNotifier::kTokenKey, "none"), "none");
    sender->fail = false;
    notifier.syncToken();
    EXPECT_EQ(defaults->getString(PushTokenNotifier::kTokenKey, ""), "tokA");
    EXPECT_EQ(defaults->getString(PushTokenNotifier::kUserKey, ""), "u1");
    EXPECT_TRUE(defaults->getBool(PushTokenNotifier::kAllowKey, false));
    notifier.syncToken(); // unchanged: nothing sent
    EXPECT_EQ(sender->sent.size(), 2u);

    // Notifications turned off: the stored token is sent with the new permission.
    notifier.setToken("tokB");
    notifier.setAllowNotifications(false);
    notifier.syncToken();
    ASSERT_EQ(sender->sent.size(), 3u);
    EXPECT_EQ(sender->sent[2], (std::pair<std::string, bool> { "tokA", false }));
    EXPECT_EQ(defaults->getString(PushTokenNotifier::kTokenKey, ""), "tokB");
    hooks::userId.uninstall();
}

TEST(CheckApps, StoreReadAndRequestParameters)
{
    MemoryUserDefaults defaults;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        { { "a", "b", "a" }, "a,b" },
        { { "ab", "a" }, "ab" },
        { {}, "" },
        { { "com.example.one", "com.example.two" }, "com.example.one,com.example.two" },
    };
    for (const auto& [identifiers, stored] : cases) {
        storeCheckApps(identifiers, &defaults);
        EXPECT_EQ(readCheckApps(&defaults), stored);
        EXPECT_EQ(installedCheckApps(&defaults), "");
    }
    HttpRequest request("https://api.example.net/login", HttpRequest::GET);
    addCheckAppsParams(request, &defaults);
    EXPECT_EQ(request.getParam("apps_checked"), "com.example.one,com.example.two");
    EXPECT_FALSE(request.hasParam("apps_installed"));
    HttpRequest preset("https://api.example.net/login?apps_checked=x", HttpRequest::GET);
    addCheckAppsParams(preset, &defaults);
    EXPECT_EQ(preset.getParam("apps_checked"), "x");

    // The engine's own user defaults by default.
    storeCheckApps({ "one" });
    EXPECT_EQ(KilnUserDefaults().getString(kCheckAppsKey, ""), "one");
    storeCheckApps({});
}

TEST(AdsAdapters, EmptyMicrosoftAccountAnswersNotAvailable)
{
    EmptyMicrosoftAccount account(nullptr, nullptr);
    for (int operation = 0; operation < 2; ++operation) {
        int calls = 0;
        Petition seen = Petition::none();
        auto completion = [&](Petition& petition) {
            ++calls;
            seen = petition;
        };
        Petition answer = operation == 0 ? account.login("hint", completion) : account.logout(completion);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(seen.sameAs(answer));
        EXPECT_FALSE(answer.isPending());
        EXPECT_EQ(
            answer.getError().getMessage(), "Microsoft Account Provider is not available in the device");
        EXPECT_EQ(answer.getError().getDomain(), "MicrosoftAccount");
    }
    EXPECT_FALSE(account.addListener([] {}).isConnected());
    EXPECT_FALSE(account.isLoggedIn());
    EXPECT_FALSE(account.isLoggingIn());
    EXPECT_TRUE(account.isLoggedOut());
    EXPECT_EQ(account.getAccountId(), "");
}

} // namespace
