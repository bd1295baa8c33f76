#include "support/LoopbackHttpFixture.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <atomic>
#include <future>
#include <memory>
#include <optional>

namespace {

using namespace ostrel;

class EventTrackerLoopback : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(brimvale::standin::LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "(/unauthorized)?/track", [this](const httplib::Request&, httplib::Response& response) {
                response.status = status.load();
                response.set_content("{}", "application/json");
            });
    }
    void TearDown() override
    {
        if (Services::isSetUp())
            Services::getInstance().shutdown();
        Services::configure({});
        hooks::baseUrl.uninstall();
        hooks::userId.uninstall();
        hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    std::atomic<int> status { 200 };
};

TEST_F(EventTrackerLoopback, BatchReachesTheBackendThroughTheServicesClient)
{
    const std::string base = plainServer().baseUrl();
    hooks::baseUrl.install([base] { return base; });
    hooks::userId.install([] { return std::string("u42"); });
    hooks::sessionId.install([] { return std::string("s7"); });
    FrameworkConfiguration config;
    config.eventTrackerEnabled = true;
    Services::configure(config);
    ASSERT_TRUE(Services::initialize());
    std::shared_ptr<EventTracker> tracker = Services::getInstance().eventTracker;
    ASSERT_TRUE(tracker && tracker->isReady());

    tracker->track("battle.start", AttrDictionary());
    // Shared with the callback, which may still come after a failed wait.
    auto done = std::make_shared<std::promise<void>>();
    tracker->flushPending(true, [done] { done->set_value(); });
    ASSERT_EQ(done->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(tracker->pendingCount(), 0u);

    auto requests = plainServer().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/track");
    EXPECT_NE(requests[0].target.find("user_id=u42"), std::string::npos);
    AttrDictionary body;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(requests[0].body, body));
    EXPECT_EQ(body.getList("events").get(0).asDictionary().getValue("num").toInt(), 0);
}

TEST_F(EventTrackerLoopback, AnswersDecideWhatStaysAndWhatIsReported)
{
    const std::string base = plainServer().baseUrl();
    hooks::baseUrl.install([base] { return base; });
    FrameworkConfiguration config;
    config.eventTrackerEnabled = true;
    Services::configure(config);
    ASSERT_TRUE(Services::initialize());
    std::shared_ptr<EventTracker> tracker = Services::getInstance().eventTracker;
    // The tracker outlives this body: what its callbacks record is shared with them.
    struct Seen {
        std::vector<int32_t> reported;
        std::vector<bool> connectivity;
        std::optional<Error> plainResult;
    };
    auto seen = std::make_shared<Seen>();
    tracker->setErrorCallback([seen](int32_t type, const Error&) { seen->reported.push_back(type); });
    tracker->setConnectivityCallback([seen](bool ok) { seen->connectivity.push_back(ok); });
    auto flush = [&] {
        auto done = std::make_shared<std::promise<void>>();
        tracker->flushPending(false, [done] { done->set_value(); });
        return done->get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    };

    // A server failure keeps the events (they are kept on failure unless told otherwise)
    // and drops the one tracked without that mark.
    tracker->track("game.open", AttrDictionary());
    tracker->track(
        "errors.sync", AttrDictionary(), [seen](const Error& error) { seen->plainResult = error; }, false);
    status = 503;
    ASSERT_TRUE(flush());
    EXPECT_EQ(tracker->pendingCount(), 1u);
    ASSERT_TRUE(seen->plainResult.has_value());
    EXPECT_EQ(seen->plainResult->getCode(), 503);
    EXPECT_TRUE(seen->reported.empty());
    // A refused batch completes its events and reports type 1.
    status = 400;
    ASSERT_TRUE(flush());
    EXPECT_EQ(tracker->pendingCount(), 0u);
    EXPECT_EQ(seen->reported, std::vector<int32_t> { 1 });
    EXPECT_EQ(seen->connectivity, (std::vector<bool> { false, true }));
}

} // namespace
