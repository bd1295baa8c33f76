#include "support/LoopbackHttpFixture.h"

#include "../net/FakeHttpClient.h"

#include "ostrel/crosspromo/CVCrossPromotion.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/gamecenter/EmptyGameCenter.h"
#include "ostrel/gameload/LoginStep.h"
#include "ostrel/legal/UserAgreementService.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/platform/AppVersionInfo.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/platform/PlatformDirInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/signal/EventManager.h"
#include "ostrel/social/SocialAnswer.h"
#include "ostrel/tracking/AdTrackingService.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace ostrel;

class SmallServices : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(brimvale::standin::LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/legal/agreement", [](const httplib::Request& request, httplib::Response& response) {
                if (request.has_param("age") && request.get_param_value("age") == "13") {
                    response.set_content("not json", "text/plain");
                    return;
                }
                response.set_content(R"({"legal_agreement":{"display":false,"version":3},"user":{"age":30}})",
                    "application/json");
            });
    }
    void TearDown() override
    {
        hooks::baseUrl.uninstall();
        EventManager::getInstance().clear();
        LoopbackHttpFixture::TearDown();
    }
};

TEST_F(SmallServices, GameCenterAndAdTrackingAnswerAtOnce)
{
    EmptyGameCenter center;
    bool called = false;
    Petition returned = center.authenticate([&](Petition& petition) {
        called = true;
        EXPECT_EQ(petition.getData(), nullptr);
    });
    EXPECT_TRUE(called) << "called back before returning";
    EXPECT_EQ(returned.getData(), nullptr);
    EXPECT_FALSE(center.isAuthenticated());

    AdTrackingService tracking;
    std::optional<bool> allowed;
    Petition petition = tracking.requestTracking(false, [&](bool value) { allowed = value; });
    EXPECT_EQ(allowed, std::optional<bool>(true));
    EXPECT_FALSE(petition.isPending());
    EXPECT_FALSE(petition.hasError());
    tracking.shutdown();
    allowed.reset();
    petition = tracking.requestTracking(true, [&](bool value) { allowed = value; });
    EXPECT_FALSE(allowed.has_value());
    EXPECT_EQ(petition.getError().getMessage(), "Service shutdown");
}

TEST_F(SmallServices, UserAgreementRequest)
{
    const std::string base = plainServer().baseUrl();
    hooks::baseUrl.install([base] { return base; });
    auto client = std::make_shared<CurlHttpClient>("AgreementTestClient");
    auto users = std::make_shared<UserManager>();
    users->setUserId(4711);
    auto device = std::make_shared<PlatformDeviceInfo>();
    auto main = KLDispatcher::create();
    auto service = std::make_shared<UserAgreementService>();
    service->setHttpClient(client);
    service->setUserManager(users);
    service->setDeviceInfo(device);
    service->setMainDispatcher(main);
    std::optional<AttrDictionary> updated;
    service->setUserUpdater([&](const AttrDictionary& answer) { updated = answer; });

    const auto mainThread = std::this_thread::get_id();
    auto ask = [&](int32_t age, bool given) {
        std::optional<bool> result;
        service->requestAgreement(age, given, [&](bool ok) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            result = ok;
        });
        for (int i = 0; i < 2000 && !result; ++i) {
            main->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return result;
    };
    EXPECT_EQ(ask(30, true), std::optional<bool>(true));
    EXPECT_EQ(service->getLegalAgreement().getValue("version").toInt(), 3);
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->getDictionary("user").getValue("age").toInt(), 30);
    EXPECT_EQ(ask(0, false), std::optional<bool>(true));
    EXPECT_EQ(ask(13, true), std::optional<bool>(false)) << "an answer that does not read";

    auto requests = plainServer().requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string country = device->getAppInfo().getCountry();
    EXPECT_EQ(requests[0].body, "age=30&user_id=4711&country=" + country);
    EXPECT_EQ(requests[1].body, "user_id=4711&country=" + country);
    service->shutdown();
    client->shutdown();
    main->shutdown();
}

TEST_F(SmallServices, LoginStepProgressStopsShortOfDone)
{
    LoginStep step;
    step.setProgress(0.5f);
    EXPECT_FLOAT_EQ(step.getProgress(), 0.5f);
    step.setProgress(1.0f);
    EXPECT_FLOAT_EQ(step.getProgress(), 0.99f);
    EXPECT_NE(step.getState(), Step::State::Done);
    step.finish();
    EXPECT_FLOAT_EQ(step.getProgress(), 1.0f);
    EXPECT_EQ(step.getState(), Step::State::Done);
}

TEST_F(SmallServices, EventManagerPostsToACopyOfTheListeners)
{
    EventManager& events = EventManager::getInstance();
    std::vector<std::string> calls;
    int a = 0;
    int b = 0;
    int c = 0;
    // The first listener unsubscribes itself and the second one; both were copied, so
    // both still hear this post, and neither hears the next.
    events.subscribe("gift", &a, [&](const std::string& key, const AttrDictionary& data) {
        calls.push_back("a:" + key + ":" + data.getValue("n").toString());
        events.unsubscribe("gift", &a);
        events.unsubscribe("gift", &b);
        events.subscribe(
            "gift", &c, [&](const std::string&, const AttrDictionary&) { calls.push_back("c"); });
    });
    events.subscribe("gift", &b, [&](const std::string&, const AttrDictionary&) { calls.push_back("b"); });
    EXPECT_FALSE(events.subscribe("gift", &b, [&](const std::string&, const AttrDictionary&) {
        calls.push_back("b2");
    })) << "a duplicate subscriber is ignored";
    AttrDictionary data;
    data.setInt("n", 1);
    events.post("gift", data);
    events.post("gift");
    EXPECT_EQ(calls, (std::vector<std::string> { "a:gift:1", "b", "c" }));
    events.unsubscribeAll(&c);
    EXPECT_EQ(events.listenerCount("gift"), 0u);
}

TEST_F(SmallServices, DirectoryPathsUseForwardSlashes)
{
    EXPECT_EQ(normalizeDirPath("C:\\Users\\rider\\cache\\"), "C:/Users/rider/cache/");
    EXPECT_EQ(normalizeDirPath("/home/rider/.cache/"), "/home/rider/.cache/");
    const AppPublisherInfo publisher { "Corvane", "Global" };
    DirPaths paths = computeDirPaths(
        [](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "HOME")
                return std::string("/home/r");
            if (std::string(name) == "XDG_CACHE_HOME")
                return std::string("/var\\cache");
            return std::nullopt;
        },
        "/opt/game", publisher);
    EXPECT_EQ(paths.cache, "/var/cache/Corvane/Global/");
    EXPECT_EQ(paths.appData, "/home/r/.config/Corvane/Global/");
}

TEST_F(SmallServices, SocialNetworkAnswers)
{
    struct Row {
        const char* name;
        uint16_t status;
        std::string body;
        std::string error;
        int32_t code;
        std::string value; // data["k"]
    };
    const std::vector<Row> rows = {
        { "good", 200, R"({"k":"v"})", "", 0, "v" },
        { "failed", 404, R"({"k":"w"})", "Not found", 404, "w" },
        { "unreadable body", 200, "<html>", "", 0, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HttpResponse response(row.status);
        response.setBody(Data(row.body));
        SocialAnswer answer = SocialAnswer::fromResponse(response);
        EXPECT_EQ(answer.error.getMessage(), row.error);
        EXPECT_EQ(answer.error.getCode(), row.code);
        EXPECT_EQ(answer.error.getDomain(), row.code ? "Facebook" : "");
        EXPECT_EQ(answer.data.getValue("k").toString(), row.value);
    }

    // On the main thread, and only while the request is pending.
    auto main = KLDispatcher::create();
    int delivered = 0;
    Petition pending;
    pending.markRunning();
    deliverSocialAnswer(HttpResponse(200), pending, main,
        [&](Petition&, const Error&, const AttrDictionary&) { ++delivered; });
    Petition cancelled;
    cancelled.markRunning();
    deliverSocialAnswer(HttpResponse(200), cancelled, main,
        [&](Petition&, const Error&, const AttrDictionary&) { ++delivered; });
    cancelled.cancel();
    EXPECT_EQ(delivered, 0);
    main->update();
    EXPECT_EQ(delivered, 1);
    main->shutdown();
}

TEST_F(SmallServices, CrossPromotionEventsCarryTheirContext)
{
    hooks::baseUrl.install([] { return std::string("https://track.example.net"); });
    auto client = std::make_shared<brimvale::test::FakeHttpClient>();
    auto tracker = std::make_shared<EventTracker>();
    tracker->init(nullptr, nullptr, nullptr, nullptr, client);
    CVCrossPromotion promotion;
    promotion.setTracker(tracker);
    promotion.setPromotion("xp-7", 1234);
    AttrDictionary data;
    data.setString("button", "play");
    promotion.trackEvent("xpromo.click", data);
    EXPECT_EQ(tracker->pendingCount(), 1u);
    client->push(200, "{}");
    tracker->flushPending(true, nullptr);
    ASSERT_EQ(client->sentRequests().size(), 1u);
    AttrDictionary batch;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(client->sentRequests()[0].getBody().toString(), batch));
    const AttrDictionary& event = batch.getList("events").getDictionary(0).getDictionary("data");
    EXPECT_EQ(event.getValue("xpromoid").toString(), "xp-7");
    EXPECT_EQ(event.getValue("init_ts").toLong(), 1234);
    EXPECT_EQ(event.getValue("button").toString(), "play");
    promotion.shutdown();
    promotion.trackEvent("xpromo.click", data);
    EXPECT_EQ(tracker->pendingCount(), 0u) << "nothing is tracked after shutdown";
    tracker->shutdown();
}

} // namespace
