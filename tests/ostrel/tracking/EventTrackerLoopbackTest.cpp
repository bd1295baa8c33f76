#include "support/LoopbackHttpFixture.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <future>

namespace {

using namespace ostrel;

class EventTrackerLoopback : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(brimvale::standin::LoopbackHttpServer& server) override
    {
        server.handle("POST", "/track", [](const httplib::Request&, httplib::Response& response) {
            response.status = 200;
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
    std::promise<void> done;
    tracker->flushPending(true, [&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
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

} // namespace
