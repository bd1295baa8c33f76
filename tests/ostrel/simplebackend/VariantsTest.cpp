#include "../net/FakeHttpClient.h"
#include "ostrel/crash/CrashNotifier.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/simplebackend/CrashNotifier.h"
#include "ostrel/simplebackend/QualityStatsSender.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ostrel;

class SimpleBackendVariants : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks::baseUrl.install([] { return std::string("https://track.example.net"); });
        tracker->init(nullptr, nullptr, nullptr, nullptr, client);
    }
    void TearDown() override
    {
        tracker->shutdown();
        hooks::baseUrl.uninstall();
    }
    // Sends the tracked events (all of kinds that may leave before login) in one batch
    // answered 200; returns their types and data.
    std::vector<std::pair<std::string, AttrDictionary>> flush()
    {
        client->push(200, "{}");
        tracker->flushPending(false, nullptr);
        if (client->sentRequests().empty()) {
            ADD_FAILURE() << "nothing was sent";
            return {};
        }
        std::vector<std::pair<std::string, AttrDictionary>> events;
        AttrDictionary batch;
        JsonAttrParser parser;
        EXPECT_TRUE(parser.parse(client->sentRequests().back().getBody().toString(), batch));
        for (const Attr* event : batch.getList("events"))
            events.emplace_back(event->asDictionary().getValue("type").toString(),
                event->asDictionary().getDictionary("data"));
        return events;
    }

    std::shared_ptr<brimvale::test::FakeHttpClient> client
        = std::make_shared<brimvale::test::FakeHttpClient>();
    std::shared_ptr<EventTracker> tracker = std::make_shared<EventTracker>();
};

TEST_F(SimpleBackendVariants, CrashNoticeIsAnEvent)
{
    simplebackend::CrashNotifier notifier(nullptr, [this] { return tracker; });
    CrashReportEntry entry;
    entry.path = "/reports/r-1.json";
    entry.crashTime = 1700000000;
    entry.fields = { { "build", "b-3" }, { "subtype", "anr" }, { "fatal", "false" } };
    bool done = false;
    notifier.report(entry, [&] { done = true; });
    EXPECT_FALSE(done);
    auto events = flush();
    EXPECT_TRUE(done);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "errors.mobile_crash_triggered");
    const AttrDictionary& mobile = events[0].second.getDictionary("error").getDictionary("mobile");
    EXPECT_EQ(mobile.getValue("type").toString(), "0");
    EXPECT_EQ(mobile.getValue("uuid").toString(), "r-1");
    EXPECT_EQ(mobile.getValue("crash_timestamp").toLong(), 1700000000);
    EXPECT_EQ(mobile.getValue("crash_build_id").toString(), "b-3");
    EXPECT_EQ(mobile.getValue("subtype").toString(), "anr");
    EXPECT_FALSE(mobile.getValue("rooted").toBool());

    // Without a tracker nothing is sent and the report stays.
    simplebackend::CrashNotifier orphan(nullptr, [] { return std::shared_ptr<EventTracker>(); });
    done = false;
    EXPECT_EQ(orphan.report(entry, [&] { done = true; }).getError().getMessage(), "Service shutdown");
    EXPECT_FALSE(done);
}

TEST_F(SimpleBackendVariants, QualityReportAsEvents)
{
    simplebackend::QualityStatsSender sender(tracker);
    QualityStatsRecord record;
    QualityHttpStats stats;
    stats["api.example.net/track"].byStatus[200].calls = 2;
    record.http.push_back(stats);
    record.frames = 1;
    record.frameTimeSum = 0.016f;
    std::optional<int> answered;
    sender.send(record, [&](const HttpResponse& answer) { answered = answer.getStatus(); });
    EXPECT_FALSE(answered.has_value());
    auto events = flush();
    EXPECT_EQ(answered, std::optional<int>(200));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "client_performance.http_request");
    EXPECT_EQ(events[0].second.getValue("endpoint").toString(), "api.example.net/track");
    EXPECT_EQ(events[0].second.getValue("number_calls").toInt(), 2);
    EXPECT_EQ(events[1].first, "client_performance.stats");
    EXPECT_FALSE(events[1].second.contains("httpclient"));
    EXPECT_TRUE(events[1].second.contains("device"));
    EXPECT_NEAR(events[1].second.getValue("avg_frame").toDouble(), 0.016, 1e-6);
}

} // namespace
