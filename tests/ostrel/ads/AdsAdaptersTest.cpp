#include "ostrel/ads/AdsProviderTracking.h"
#include "ostrel/ads/AdsProvidersManager.h"
#include "ostrel/ads/VideoAdsProvider.h"

#include "../net/FakeHttpClient.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/purchase/PlatformPurchaseCenter.h"
#include "ostrel/purchase/PurchaseUuid.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace ostrel;

// A network whose answers the test delivers itself, from another thread.
class ScriptedVideoNetwork : public IVideoAdsProvider {
public:
    std::string getProviderId() const override { return id; }
    bool isEnabled() const override { return enabled; }
    bool isVideoReady() const override { return ready; }
    Petition loadVideo(Petition petition, LoadCallback callback, const LoadOptions& options) override
    {
        ++loads;
        lastOptions = options;
        pendingLoad = { petition, std::move(callback) };
        return petition;
    }
    Petition showVideo(Petition petition, ShowCallback callback, const std::string&) override
    {
        ++shows;
        pendingShow = { petition, std::move(callback) };
        return petition;
    }
    void answerLoad(VideoAd::LoadState state)
    {
        std::thread network([&] { pendingLoad.second(pendingLoad.first, state); });
        network.join();
    }

    std::string id = "Scripted";
    bool enabled = true;
    bool ready = false;
    int loads = 0;
    int shows = 0;
    LoadOptions lastOptions;
    std::pair<Petition, LoadCallback> pendingLoad;
    std::pair<Petition, ShowCallback> pendingShow;
};

class AdsAdapters : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks::playerLevel.install([] { return int32_t(12); });
        tracker->init(nullptr, nullptr, nullptr, nullptr, client);
    }
    void TearDown() override
    {
        hooks::playerLevel.uninstall();
        hooks::canLoadVideo.uninstall();
        tracker->shutdown();
        main->shutdown();
    }
    void pump()
    {
        for (int i = 0; i < 5; ++i)
            main->update();
    }
    // The events the tracker holds, as one flushed batch.
    AttrList trackedEvents()
    {
        hooks::baseUrl.install([] { return std::string("https://track.example.net"); });
        client->push(500, "");
        tracker->flushPending(true, {});
        hooks::baseUrl.uninstall();
        AttrDictionary batch;
        JsonAttrParser parser;
        EXPECT_TRUE(parser.parse(client->sentBodies().back(), batch));
        return batch.getList("events");
    }

    std::shared_ptr<KLDispatcher> main = KLDispatcher::create();
    std::shared_ptr<brimvale::test::FakeHttpClient> client
        = std::make_shared<brimvale::test::FakeHttpClient>();
    std::shared_ptr<EventTracker> tracker = std::make_shared<EventTracker>();
};

TEST_F(AdsAdapters, LoadVideo)
{
    auto network = std::make_shared<ScriptedVideoNetwork>();
    VideoAdsProvider wrapper(main, tracker);
    std::vector<VideoAd::LoadState> answers;
    auto callback = [&](Petition, VideoAd::LoadState state) { answers.push_back(state); };

    // Not allowed (0 or less, or no hook): nothing reaches the network.
    wrapper.loadVideo(network, callback, "ctx", "shop");
    for (int32_t allowance : { 0, -1 }) {
        hooks::canLoadVideo.install(
            [allowance](const std::string&, const std::string&) { return allowance; });
        wrapper.loadVideo(network, callback, "ctx", "shop");
    }
    pump();
    EXPECT_EQ(network->loads, 0);
    EXPECT_EQ(answers, (std::vector<VideoAd::LoadState>(3, VideoAd::LoadFailed)));

    // A ready video answers "loaded" on the main thread without the network.
    answers.clear();
    hooks::canLoadVideo.install([](const std::string& context, const std::string& provider) {
        return context == "ctx" && provider == "Scripted" ? 1 : 0;
    });
    network->ready = true;
    Petition ready = wrapper.loadVideo(network, callback, "ctx", "shop");
    EXPECT_TRUE(answers.empty());
    pump();
    EXPECT_EQ(answers, std::vector<VideoAd::LoadState> { VideoAd::Loaded });
    EXPECT_EQ(network->loads, 0);
    EXPECT_FALSE(ready.isPending());

    // Otherwise the network loads; its answer from its own thread reaches the caller on
    // the main thread, with the options passed through.
    answers.clear();
    network->ready = false;
    IVideoAdsProvider::LoadOptions options { true, false, 3, 4 };
    wrapper.loadVideo(network, callback, "ctx", "shop", options);
    EXPECT_EQ(network->loads, 1);
    EXPECT_EQ(network->lastOptions.third, 3);
    EXPECT_EQ(network->lastOptions.fourth, 4);
    network->answerLoad(VideoAd::Loaded);
    EXPECT_TRUE(answers.empty());
    pump();
    EXPECT_EQ(answers, std::vector<VideoAd::LoadState> { VideoAd::Loaded });

    // An answer after the caller cancelled is dropped.
    answers.clear();
    Petition cancelled = wrapper.loadVideo(network, callback, "ctx", "shop");
    cancelled.cancel();
    network->answerLoad(VideoAd::Loaded);
    pump();
    EXPECT_TRUE(answers.empty());

    const AttrList events = trackedEvents();
    ASSERT_GE(events.size(), 2u);
    const AttrDictionary& first = events.get(0).asDictionary();
    EXPECT_EQ(first.getValue("type").getString(), "ads_rewardedvideo.request");
    EXPECT_EQ(
        first.getDictionary("data").getDictionary("ads_rewardedvideo").getValue("placement").getString(),
        "shop");
}

TEST_F(AdsAdapters, InterstitialTracking)
{
    InterstitialAdsProviderTracking tracking(tracker);
    tracking.trackRequest("Fyber", "level_end");
    tracking.trackRequestResult("Fyber", "level_end", 3, "no fill");
    tracking.trackRequestResult("Fyber", "level_end", 2, "");
    tracking.trackImpression("Fyber", "level_end");
    tracking.trackImpressionError("Fyber", "level_end", "broken");
    tracking.trackClosed("Fyber", "level_end");

    const AttrList events = trackedEvents();
    ASSERT_EQ(events.size(), 6u);
    const char* names[]
        = { "request", "request_result", "request_result", "impress", "impression_error", "closed" };
    for (size_t i = 0; i < events.size(); ++i) {
        const AttrDictionary& event = events.get(i).asDictionary();
        EXPECT_EQ(event.getValue("type").getString(), std::string("ads_interstitial.") + names[i]);
        const AttrDictionary& data = event.getDictionary("data");
        EXPECT_EQ(data.getDictionary("game").getDictionary("basic").getValue("level").toInt(), 12);
        const AttrDictionary& ad = data.getDictionary("ads_interstitial");
        EXPECT_EQ(ad.getValue("provider_id").getString(), "Fyber");
        EXPECT_EQ(ad.getValue("placement").getString(), "level_end");
    }
    const AttrDictionary& failed
        = events.get(1).asDictionary().getDictionary("data").getDictionary("ads_interstitial");
    EXPECT_EQ(failed.getValue("result").getString(), "error");
    EXPECT_EQ(failed.getValue("error_message").getString(), "no fill");
    const AttrDictionary& ok
        = events.get(2).asDictionary().getDictionary("data").getDictionary("ads_interstitial");
    EXPECT_EQ(ok.getValue("result").getString(), "ok");
    EXPECT_TRUE(ok.contains("error_message"));
}

TEST_F(AdsAdapters, EnabledProviders)
{
    AdsProvidersManager manager;
    EXPECT_TRUE(manager.getEnabledProviderIds().empty());
    auto first = std::make_shared<ScriptedVideoNetwork>();
    first->id = "Fyber";
    auto off = std::make_shared<ScriptedVideoNetwork>();
    off->id = "Off";
    off->enabled = false;
    auto last = std::make_shared<ScriptedVideoNetwork>();
    last->id = "Ironsource";
    for (const auto& provider : { first, off, last })
        manager.registerProvider(provider);
    EXPECT_EQ(manager.getEnabledProviderIds(), (std::vector<std::string> { "Fyber", "Ironsource" }));
}

TEST_F(AdsAdapters, PurchaseIdentifiersAndTheStoreThatIsNotThere)
{
    EXPECT_EQ(purchaseUuidKey("p"), "ostrel_purchase_uuid_for_p");
    MemoryUserDefaults defaults;
    EXPECT_EQ(loadPurchaseUuid("gems", &defaults), "");
    storePurchaseUuid("gems", "6f1c", &defaults);
    EXPECT_EQ(loadPurchaseUuid("gems", &defaults), "6f1c");
    EXPECT_EQ(defaults.getString("ostrel_purchase_uuid_for_gems", ""), "6f1c");

    auto centre = PlatformPurchaseCenter::create();
    centre->start();
    centre->cancelPendingOperation();
    int calls = 0;
    Petition purchase = centre->purchase("gems", [&](Petition& petition) {
        ++calls;
        EXPECT_TRUE(petition.hasError());
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(purchase.isPending());
    EXPECT_EQ(purchase.getError().getDomain(), "PurchaseCenter");
}

} // namespace
