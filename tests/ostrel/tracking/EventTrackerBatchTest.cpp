#include "ostrel/tracking/EventTracker.h"

#include "../net/FakeHttpClient.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

struct SentBatch {
    std::string url;
    AttrDictionary body;
    HttpRequest request;

    std::vector<std::string> types() const
    {
        std::vector<std::string> names;
        const AttrList& events = body.getList("events");
        for (size_t i = 0; i < events.size(); ++i)
            names.push_back(events.get(i).asDictionary().getValue("type").getString());
        return names;
    }
    // "num" of every event; -1 where it is missing.
    std::vector<int32_t> numbers() const
    {
        std::vector<int32_t> values;
        const AttrList& events = body.getList("events");
        for (size_t i = 0; i < events.size(); ++i) {
            const AttrDictionary& event = events.get(i).asDictionary();
            values.push_back(event.contains("num") ? event.getValue("num").toInt() : -1);
        }
        return values;
    }
};

class EventTrackerBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks::baseUrl.install([] { return std::string("https://track.example.net"); });
        hooks::now.install([] { return int64_t(1700000000); });
        hooks::userId.install([] { return std::string("u42"); });
        hooks::sessionId.install([] { return std::string("s7"); });
        tracker->init(nullptr, deviceInfo, nullptr, nullptr, client);
    }
    void TearDown() override
    {
        tracker->shutdown();
        hooks::baseUrl.uninstall();
        hooks::now.uninstall();
        hooks::userId.uninstall();
        hooks::sessionId.uninstall();
    }

    std::vector<SentBatch> sent()
    {
        std::vector<SentBatch> batches;
        for (const HttpRequest& request : client->sentRequests()) {
            SentBatch batch { request.getUrl(), {}, request };
            JsonAttrParser parser;
            EXPECT_TRUE(parser.parse(request.getBody().toString(), batch.body));
            batches.push_back(std::move(batch));
        }
        return batches;
    }
    int flush(bool authorized)
    {
        int done = 0;
        tracker->flushPending(authorized, [&] { ++done; });
        return done;
    }

    std::shared_ptr<brimvale::test::FakeHttpClient> client
        = std::make_shared<brimvale::test::FakeHttpClient>();
    std::shared_ptr<PlatformDeviceInfo> deviceInfo = std::make_shared<PlatformDeviceInfo>();
    std::shared_ptr<EventTracker> tracker = std::make_shared<EventTracker>();
};

TEST_F(EventTrackerBatch, AuthorizedSplitAndNumbering)
{
    for (const char* name :
        { "game.open", "shop.view", "errors.sync", "battle.start", "client_performance.stats" })
        tracker->track(name, AttrDictionary());

    client->push(200, "{}");
    EXPECT_EQ(flush(false), 1);
    client->push(500, "");
    EXPECT_EQ(flush(true), 1);
    // The failed batch keeps its events, and their numbers; a new event gets the next.
    tracker->track("battle.end", AttrDictionary());
    client->push(200, "{}");
    EXPECT_EQ(flush(true), 1);
    EXPECT_EQ(flush(true), 1); // nothing left: no request

    auto batches = sent();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(
        batches[0].url.substr(0, batches[0].url.find('?')), "https://track.example.net/unauthorized/track");
    EXPECT_EQ(batches[0].types(),
        (std::vector<std::string> { "game.open", "errors.sync", "client_performance.stats" }));
    EXPECT_EQ(batches[0].numbers(), (std::vector<int32_t> { -1, -1, -1 }));
    EXPECT_EQ(batches[1].url.substr(0, batches[1].url.find('?')), "https://track.example.net/track");
    EXPECT_EQ(batches[1].types(), (std::vector<std::string> { "shop.view", "battle.start" }));
    EXPECT_EQ(batches[1].numbers(), (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(batches[2].types(), (std::vector<std::string> { "shop.view", "battle.start", "battle.end" }));
    EXPECT_EQ(batches[2].numbers(), (std::vector<int32_t> { 0, 1, 2 }));
    EXPECT_EQ(tracker->pendingCount(), 0u);
}

TEST_F(EventTrackerBatch, BatchShape)
{
    AttrDictionary data;
    data.setString("screen", "map");
    tracker->track("game.open", data);
    client->push(200, "{}");
    flush(false);
    auto batches = sent();
    ASSERT_EQ(batches.size(), 1u);
    const HttpRequest& request = batches[0].request;
    EXPECT_EQ(request.getMethod(), HttpRequest::POST);
    EXPECT_EQ(request.getHeader("Content-Type"), "application/json");
    EXPECT_EQ(request.getHeader("Accept"), "application/json");
    EXPECT_EQ(request.getQueryParams(),
        (HttpRequest::Pairs { { "platform", deviceInfo->getPlatform() },
            { "platform_store", deviceInfo->getPlatformStore() }, { "user_id", "u42" },
            { "session_id", "s7" } }));

    const AttrDictionary& common = batches[0].body.getDictionary("common");
    std::vector<std::string> keys;
    for (const auto& entry : common)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string> { "plat", "store", "ver", "ts", "client" }));
    EXPECT_EQ(common.getValue("ver").getString(),
        deviceInfo->getAppInfo().getVersion() + "-" + deviceInfo->getAppInfo().getVersionCode());
    EXPECT_EQ(common.getValue("ts").toLong(), 1700000000);
    const AttrDictionary& mobile = common.getDictionary("client").getDictionary("mobile");
    keys.clear();
    for (const auto& entry : mobile)
        keys.push_back(entry.first);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "uid", "device", "language", "country", "adid", "adid_enabled", "vid",
            "rooted", "os", "network_connection" }));
    // Only the hashed device id travels.
    EXPECT_EQ(mobile.getValue("uid").getString(), deviceInfo->getDeviceUid());
    EXPECT_EQ(mobile.getValue("vid").getString(), deviceInfo->getDeviceUid());
    EXPECT_FALSE(mobile.getValue("adid_enabled").toBool());
    const AttrDictionary& event = batches[0].body.getList("events").get(0).asDictionary();
    EXPECT_EQ(event.getValue("ts").toLong(), 1700000000);
    EXPECT_EQ(event.getDictionary("data").getValue("screen").getString(), "map");
}

TEST_F(EventTrackerBatch, NothingToSendCallsOnDoneAtOnce)
{
    EXPECT_EQ(flush(true), 1);
    tracker->track("shop.view", AttrDictionary());
    EXPECT_EQ(flush(false), 1);
    EXPECT_TRUE(client->sentRequests().empty());
    // A tracker that is not ready sends nothing either.
    tracker->setReady(false);
    EXPECT_EQ(flush(true), 1);
    EXPECT_TRUE(client->sentRequests().empty());
    EXPECT_EQ(tracker->pendingCount(), 1u);
}

TEST_F(EventTrackerBatch, CompletionsRunOnceAndMayTrackAgain)
{
    int completions = 0;
    tracker->track("shop.view", AttrDictionary(), [&](const Error& error) {
        EXPECT_FALSE(error.isError());
        ++completions;
        tracker->track("shop.again", AttrDictionary());
    });
    client->push(200, "{}");
    flush(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tracker->pendingCount(), 1u);
}

TEST_F(EventTrackerBatch, OrderData)
{
    PurchaseOrder purchase;
    purchase.transactionId = "t1";
    purchase.productId = "gems_100";
    purchase.paymentProvider = "microsoft";
    purchase.amountGross = 499;
    purchase.offer = "starter";
    purchase.resourceType = "gems";
    purchase.resourceAmount = 100;
    purchase.clientUid = "c1";
    purchase.errorType = "cancelled";
    purchase.parameters.setString("placement", "shop");
    AttrDictionary data = EventTracker::makeOrderData(purchase);
    EXPECT_EQ(data.getValue("placement").getString(), "shop");
    const AttrDictionary& order = data.getDictionary("order");
    EXPECT_EQ(order.getValue("product_id").getString(), "gems_100");
    EXPECT_EQ(order.getValue("amount_gross").toLong(), 499);
    EXPECT_EQ(order.getValue("resource_amount").toLong(), 100);
    EXPECT_FALSE(order.contains("error_type"));
    EventTracker::addOrderError(data, purchase);
    EXPECT_EQ(data.getDictionary("order").getValue("error_type").getString(), "cancelled");
    AttrDictionary bare;
    EventTracker::addOrderError(bare, purchase);
    EXPECT_EQ(bare.getDictionary("order").getValue("error_type").getString(), "cancelled");
}

} // namespace
