// The connection manager against the loopback router: joining, drops and reconnects,
// retries, background handling, publications and shutdown.
#include "ConnectionManagerFixture.h"

#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <string>
#include <vector>

using namespace ostrel;
using brimvale::standin::WampRouter;

namespace {

std::string json(const Attr& attr)
{
    std::string text;
    JsonAttrSerializer().serialize(attr, text);
    return text;
}

class ConnectionManager : public brimvale::test::ConnectionManagerFixture {
protected:
    // Every signal of the manager, in the order it was emitted.
    void record()
    {
        manager->joined.connect([this] { log.push_back("joined"); });
        manager->left.connect(
            [this](bool foreground) { log.push_back(std::string("left:") + (foreground ? "1" : "0")); });
        manager->connectedChanged.connect([this](bool connected) {
            // Pongs repeat "true": only changes are kept unless pongs are wanted.
            if (connected != lastConnected || !ignorePongs)
                log.push_back(std::string("connected:") + (connected ? "1" : "0"));
            lastConnected = connected;
        });
        manager->rpcFailed.connect(
            [this](Error error) { log.push_back("rpcFailed:" + std::to_string(error.getCode())); });
        manager->servicesReceived.connect(
            [this](AttrDictionary services) { log.push_back("services:" + json(services)); });
        manager->pendingNotification.connect([this](int type, std::string topic, AttrDictionary payload) {
            log.push_back("pending:" + std::to_string(type) + ":" + topic + ":" + json(payload));
        });
        manager->eventReceived.connect([this](int type, std::string topic, AttrDictionary payload) {
            log.push_back("event:" + std::to_string(type) + ":" + topic + ":" + json(payload));
        });
        manager->getConnection()->stateChanged.connect(
            [this](INetworkConnection::State, INetworkConnection::State to) {
                if (to == INetworkConnection::Connecting)
                    ++attempts;
            });
    }

    ostrel::ConnectionManager::RpcCallback recordCall(const std::string& name)
    {
        return [this, name](Petition petition, const AttrList& arguments, const AttrDictionary& argumentsKw) {
            log.push_back("callback:" + name + ":" + std::to_string(petition.getError().getCode()) + ":"
                + json(arguments) + json(argumentsKw));
        };
    }

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& entry : log)
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> log;
    int attempts = 0;
    bool ignorePongs = true;
    bool lastConnected = false;
};

TEST_F(ConnectionManager, ConnectJoinsAndAnnouncesServicesNotificationsAndEvents)
{
    startManager();
    record();
    manager->connect(url(), "");
    ASSERT_TRUE(until([this] { return router.helloCount() == 1; }));
    EXPECT_EQ(log.front(), "connected:1");

    AttrDictionary hello;
    ASSERT_TRUE(JsonAttrParser().parse(router.lastHelloDetailsJson(), hello));
    EXPECT_EQ(hello.get("user_id").asValue().getValueType(), AttrValueType::Long);
    EXPECT_EQ(hello.getValue("user_id").toLong(), 123456789012);
    EXPECT_EQ(hello.getValue("security_token").getString(), "token-1");
    EXPECT_EQ(hello.getValue("device_uid").getString(), platform->getDeviceUid());
    EXPECT_EQ(hello.getValue("language").getString(), CorvaneLocalization::getLanguage());
    EXPECT_EQ(hello.getValue("country").getString(), platform->getAppInfo().getCountry());
    EXPECT_EQ(hello.getValue("platform").getString(), platform->getPlatform());
    EXPECT_EQ(hello.getValue("platform_store").getString(), platform->getPlatformStore());
    EXPECT_EQ(json(hello.get("roles")), R"({"publisher":{},"subscriber":{},"caller":{}})");

    ASSERT_TRUE(until([this] { return count("joined") == 1; }));
    const std::vector<std::string> expected {
        "connected:1",
        R"(services:{"chat":{"topics":[{"type":"global","id":"chat.global","subscription_id":71},)"
        R"({"type":"alliance","id":"chat.alliance.9","subscription_id":72}],"banEndTimestamp":1700,"reports":[1,2]}})",
        R"(pending:3:notification:{"a":1})",
        R"(pending:4:notification:{"b":2})",
        "joined",
    };
    EXPECT_EQ(log, expected);

    log.clear();
    router.inject(R"([36,81,1,{},[],{"type":12,"text":"hi"}])");
    router.inject(R"([36,99,1,{},[],{"type":13}])");
    ASSERT_TRUE(until([this] { return !log.empty(); }));
    framesFor(std::chrono::milliseconds(20));
    EXPECT_EQ(log, std::vector<std::string> { R"(event:12:notification:{"type":12,"text":"hi"})" });
    // The router's unsolicited SUBSCRIBED and UNSUBSCRIBED change nothing, and the client
    // never subscribes.
    router.inject("[33,1,5]");
    router.inject("[35,1]");
    framesFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(router.violations().empty());
    EXPECT_TRUE(isJoined());
}

TEST_F(ConnectionManager, SilentRouterGetsNoSecondHelloWhileTheFirstJoinRuns)
{
    router.setJoinMode(WampRouter::JoinMode::Silent);
    startManager();
    manager->connect(url(), "");
    ASSERT_TRUE(until([this] { return router.helloCount() == 1; }));
    // Several join-timer intervals pass: the first join is still running.
    framesFor(std::chrono::milliseconds(350));
    EXPECT_EQ(router.helloCount(), 1);

    // A refused join is retried by the join timer.
    router.setJoinMode(WampRouter::JoinMode::Abort);
    router.dropConnections(WampRouter::DropMode::Abrupt);
    ASSERT_TRUE(until([this] { return router.helloCount() >= 3; }));
    EXPECT_FALSE(isJoined());
    router.setJoinMode(WampRouter::JoinMode::Welcome);
    ASSERT_TRUE(until([this] { return isJoined(); }));
}

TEST_F(ConnectionManager, DropReconnectRetrySequence)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    router.setSlowDelay(std::chrono::milliseconds(0));
    manager->sendRpc("test.never", AttrDictionary(), recordCall("never"), true);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 1; }));
    log.clear();
    attempts = 0;

    // The router goes away for a while: one attempt at once, then one per interval.
    router.stopListening();
    ASSERT_TRUE(until([this] { return attempts >= 1; }));
    framesFor(std::chrono::milliseconds(350));
    EXPECT_GE(attempts, 3);
    EXPECT_LE(attempts, 6);
    const std::vector<std::string> first(log.begin(), log.begin() + std::min<size_t>(log.size(), 4));
    const std::vector<std::string> expected { "rpcFailed:1009", "callback:never:1009:[]{}", "connected:0",
        "left:1" };
    EXPECT_EQ(first, expected);
    EXPECT_EQ(manager->pendingRpcCount(), 1u);

    // Back: a new join, and the call goes out once more.
    ASSERT_TRUE(router.listenAgain());
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 2; }));
    EXPECT_TRUE(isJoined());
    EXPECT_EQ(count("callback:"), 1);
    EXPECT_EQ(count("joined"), 1);
}

TEST_F(ConnectionManager, UnansweredCallThenDropFailsOnceAndIsSentOnceMore)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    manager->sendRpc("test.never", AttrDictionary(), recordCall("never"), true);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 1; }));
    manager->sendRpc("test.drop", AttrDictionary(), recordCall("drop"), false);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 2 && isJoined(); }));
    framesFor(std::chrono::milliseconds(100));
    EXPECT_EQ(count("callback:never:1009"), 1);
    EXPECT_EQ(count("callback:drop:1009"), 1);
    EXPECT_EQ(count("callback:"), 2);
    EXPECT_EQ(router.callCount("test.drop"), 1);
    EXPECT_EQ(router.callCount("test.never"), 2);
    EXPECT_EQ(manager->pendingRpcCount(), 1u);
}

TEST_F(ConnectionManager, RetriesTable)
{
    struct Row {
        const char* procedure;
        bool retry;
        int calls; // counted by the router
        int callbacks;
        int failures;
    };
    const Row rows[] = {
        // Fails with 1009, then the last attempt ends as "Exhausted retries" (1011).
        { "test.drop", true, 2, 2, 2 },
        { "test.drop", false, 1, 1, 1 },
        // Never retried.
        { "test.error", true, 1, 1, 1 },
        { "test.error_nocode", true, 1, 1, 1 },
        { "test.echo", true, 1, 1, 0 },
    };
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.procedure) + (row.retry ? " with retry" : ""));
        ASSERT_TRUE(until([this] { return isJoined(); }));
        router.clearRecords();
        log.clear();
        AttrDictionary parameters;
        parameters.setString("k", "v");
        manager->sendRpc(row.procedure, parameters, recordCall(row.procedure), row.retry);
        ASSERT_TRUE(
            until([&] { return count("callback:") == row.callbacks && manager->pendingRpcCount() == 0; }));
        ASSERT_TRUE(until([this] { return isJoined(); }));
        framesFor(std::chrono::milliseconds(150));
        EXPECT_EQ(router.callCount(row.procedure), row.calls);
        EXPECT_EQ(count("callback:"), row.callbacks);
        EXPECT_EQ(count("rpcFailed:"), row.failures);
        if (row.retry && row.calls == 2) {
            EXPECT_EQ(count("callback:" + std::string(row.procedure) + ":1009"), 1);
            EXPECT_EQ(count("rpcFailed:1011"), 1);
        }
    }
    // The retried attempt carried the same keyword arguments.
    log.clear();
    router.clearRecords();
    AttrDictionary parameters;
    parameters.setString("k", "v");
    manager->sendRpc("test.echo", parameters, recordCall("echo"), false);
    ASSERT_TRUE(until([this] { return count("callback:") == 1; }));
    EXPECT_EQ(log.back(), R"(callback:echo:0:[]{"k":"v"})");
}

TEST_F(ConnectionManager, CallWithoutSessionIsSentAfterTheNextJoin)
{
    startManager();
    record();
    manager->sendRpc("test.echo", AttrDictionary(), recordCall("early"), true);
    EXPECT_EQ(log, (std::vector<std::string> { "rpcFailed:1001", "callback:early:1001:[]{}" }));
    ASSERT_TRUE(connectAndJoin());
    ASSERT_TRUE(until([this] { return count("callback:") == 2; }));
    EXPECT_EQ(log.back(), "callback:early:0:[]{}");
    EXPECT_EQ(router.callCount("test.echo"), 1);

    // Without retry a call made before the session gets one attempt.
    manager->leave();
    ASSERT_TRUE(until([this] { return !isJoined(); }));
    manager->sendRpc("test.echo", AttrDictionary(), recordCall("once"), false);
    framesFor(std::chrono::milliseconds(50));
    EXPECT_EQ(manager->pendingRpcCount(), 0u);
}

TEST_F(ConnectionManager, UnansweredPingsCloseAndTheManagerReconnects)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    manager->sendRpc("test.never", AttrDictionary(), recordCall("never"), false);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 1; }));
    router.setMuted(true);
    ASSERT_TRUE(until([this] { return count("connected:0") == 1; }));
    router.setMuted(false);
    ASSERT_TRUE(until([this] { return isJoined() && router.connectionsAccepted() == 2; }));
    EXPECT_EQ(count("callback:never:1009"), 1);
    EXPECT_EQ(count("rpcFailed:1009"), 1);
}

TEST_F(ConnectionManager, DropsAtEveryStageEndInReconnection)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    struct Row {
        const char* name;
        std::function<void()> drop;
    };
    const std::vector<Row> rows {
        { "close frame", [&] { router.dropConnections(WampRouter::DropMode::CloseFrame); } },
        { "abrupt", [&] { router.dropConnections(WampRouter::DropMode::Abrupt); } },
        { "inside a fragment",
            [&] { router.injectFragmentsThenDrop(R"([36,81,1,{},[],{"type":1}])", 1, 3); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(until([this] { return isJoined(); }));
        ASSERT_TRUE(router.waitFor([this] { return router.openConnections() == 1; }));
        const int accepted = router.connectionsAccepted();
        log.clear();
        row.drop();
        ASSERT_TRUE(until([&] { return isJoined() && router.connectionsAccepted() == accepted + 1; }));
        EXPECT_EQ(count("event:"), 0);
        EXPECT_EQ(count("connected:0"), 1);
        EXPECT_EQ(count("left:1"), 1);
    }
    // A handshake the router refuses, then accepts again.
    router.setRejectHandshakes(true);
    router.dropConnections(WampRouter::DropMode::Abrupt);
    ASSERT_TRUE(until([this] { return router.handshakesRefused() >= 2; }));
    router.setRejectHandshakes(false);
    ASSERT_TRUE(until([this] { return isJoined(); }));
}

TEST_F(ConnectionManager, MalformedRouterMessagesChangeNothing)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    manager->sendRpc("test.never", AttrDictionary(), recordCall("never"), false);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 1; }));
    log.clear();
    for (const char* frame : { "not json", "42", "\"text\"", "[]", "[\"2\",1,{}]", "[2.5,1,{}]", "[2,1]",
             "[2,1,[]]", "[8,48,1,{}]", "[8,48,1,{},\"u\",{}]", "[50,1,[]]", "[50,1,{},{}]", "[50,999,{}]",
             "[36,81,1,[]]", "[36,81]", "[17,1]", "[3,{}]", "[6]", "{}", "[null]", "[[1],2]" }) {
        router.inject(frame);
    }
    router.inject("[50,777,{}]");
    framesFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    EXPECT_TRUE(isJoined());
    EXPECT_EQ(manager->pendingRpcCount(), 1u);
}

TEST_F(ConnectionManager, BackgroundTimeoutLeavesAndTheJoinTimerJoinsAgain)
{
    config.pingInterval = 100.0f;
    config.setLeaveAfterBackgroundTimeout(0);
    config.setPingOnResume();
    startManager();
    record();
    ignorePongs = false;
    ASSERT_TRUE(connectAndJoin());
    log.clear();

    applicationDidEnterBackgroundSignal.emit();
    applicationWillEnterForegroundSignal.emit();
    ASSERT_TRUE(until([this] { return router.goodbyeReasons().size() == 1; }));
    EXPECT_EQ(router.goodbyeReasons()[0], "wamp.error.close_realm");
    // The pong of the resume ping.
    ASSERT_TRUE(until([this] { return count("connected:1") == 1; }));
    ASSERT_TRUE(until([this] { return count("left:1") == 1; }));
    ASSERT_TRUE(until([this] { return router.helloCount() == 2 && isJoined(); }));
    EXPECT_EQ(router.connectionsAccepted(), 1);
    EXPECT_EQ(count("connected:0"), 0);
}

TEST_F(ConnectionManager, RouterGoodbyeIsAnsweredOnceAndTheSessionJoinsAgain)
{
    startManager();
    ASSERT_TRUE(connectAndJoin());
    router.startGoodbye("wamp.error.system_shutdown");
    ASSERT_TRUE(until([this] { return router.goodbyeReasons().size() == 1; }));
    EXPECT_EQ(router.goodbyeReasons()[0], "wamp.error.goodbye_and_out");
    ASSERT_TRUE(until([this] { return router.helloCount() == 2 && isJoined(); }));
    EXPECT_EQ(router.goodbyeReasons().size(), 1u);
    EXPECT_EQ(router.connectionsAccepted(), 1);
}

TEST_F(ConnectionManager, ShortBackgroundKeepsTheSession)
{
    config.setLeaveAfterBackgroundTimeout(3600);
    startManager();
    ASSERT_TRUE(connectAndJoin());
    applicationDidEnterBackgroundSignal.emit();
    applicationWillEnterForegroundSignal.emit();
    framesFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(router.goodbyeReasons().empty());
    EXPECT_TRUE(isJoined());
}

TEST_F(ConnectionManager, PublishIsAcknowledgedOnlyWithACallback)
{
    router.addSubscription("test.topic", 71);
    startManager();
    ASSERT_TRUE(connectAndJoin());
    int answers = 0;
    WAMPNetworkConnection::Publication got;
    auto payload = std::make_unique<AttrDictionary>();
    payload->setInt("type", 1);
    Petition petition = manager->publish("test.topic", std::move(payload),
        [&](Petition, const WAMPNetworkConnection::Publication& publication) {
            ++answers;
            got = publication;
        });
    ASSERT_TRUE(until([&] { return answers == 1; }));
    EXPECT_GT(got.id, 0);
    EXPECT_EQ(got.topic, "test.topic");
    EXPECT_TRUE(petition.isOver());

    manager->publish("test.topic", nullptr, nullptr);
    ASSERT_TRUE(until([this] { return router.publishCount("test.topic") == 2; }));
    const auto frames = router.inboundText();
    EXPECT_EQ(frames.back(), R"([16,2,{},"test.topic"])");
    EXPECT_EQ(answers, 1);
}

TEST_F(ConnectionManager, ShutdownCancelsCalls)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    manager->sendRpc("test.never", AttrDictionary(), recordCall("a"), true);
    manager->sendRpc("test.never", AttrDictionary(), recordCall("b"), false);
    ASSERT_TRUE(until([this] { return router.callCount("test.never") == 2; }));
    log.clear();
    manager->shutdown();
    const std::vector<std::string> expected { "rpcFailed:1010", "callback:a:1010:[]{}", "rpcFailed:1010",
        "callback:b:1010:[]{}" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(manager->pendingRpcCount(), 0u);
    EXPECT_FALSE(manager->getWebsockets()->hasContext());

    const Error shutdown("Service shutdown", 0, "Service");
    EXPECT_EQ(manager->sendRpc("test.echo", AttrDictionary(), recordCall("late"), true).getError(), shutdown);
    EXPECT_EQ(manager->publish("t", nullptr, nullptr).getError(), shutdown);
    manager->connect(url(), "");
    framesFor(std::chrono::milliseconds(30));
    EXPECT_EQ(log.size(), expected.size());
    EXPECT_EQ(router.connectionsAccepted(), 1);
}

TEST_F(ConnectionManager, ShutdownFromInsideACallbackIsDeferred)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    bool inside = false;
    manager->sendRpc(
        "test.echo", AttrDictionary(),
        [&](Petition, const AttrList&, const AttrDictionary&) {
            manager->shutdown();
            inside = true;
        },
        false);
    manager->sendRpc("test.never", AttrDictionary(), recordCall("pending"), false);
    ASSERT_TRUE(until([&] { return inside; }));
    EXPECT_FALSE(manager->getWebsockets()->hasContext());
    EXPECT_EQ(count("callback:pending:1010"), 1);
    // A join callback that leaves, and a result callback that calls again, on a new manager.
    manager.reset();
    startManager();
    log.clear();
    record();
    manager->joined.connect([this] { manager->leave(); });
    manager->connect(url(), "");
    ASSERT_TRUE(until([this] { return router.goodbyeReasons().size() == 1; }));
}

TEST_F(ConnectionManager, ResultCallbackMayCallAgain)
{
    startManager();
    record();
    ASSERT_TRUE(connectAndJoin());
    manager->sendRpc(
        "test.echo", AttrDictionary(),
        [this](Petition, const AttrList&, const AttrDictionary&) {
            manager->sendRpc("test.result3", AttrDictionary(), recordCall("inner"), false);
        },
        false);
    ASSERT_TRUE(until([this] { return count("callback:inner:0") == 1; }));
    EXPECT_EQ(router.callCount("test.result3"), 1);
}

TEST_F(ConnectionManager, EndedCallsAndPublicationsAreForgotten)
{
    startManager();
    ASSERT_TRUE(connectAndJoin());
    int answers = 0;
    for (int i = 0; i < 50; ++i) {
        manager->sendRpc(
            "test.echo", AttrDictionary(),
            [&answers](Petition, const AttrList&, const AttrDictionary&) { ++answers; }, false);
        manager->publish("test.topic", nullptr, nullptr);
    }
    ASSERT_TRUE(until([&] { return answers == 50 && router.publishCount("test.topic") == 50; }));
    framesFor(std::chrono::milliseconds(20));
    EXPECT_EQ(manager->pendingRpcCount(), 0u);
    EXPECT_EQ(manager->petitionCount(), 0u);
    EXPECT_EQ(manager->getSession()->petitionCount(), 0u);
}

TEST_F(ConnectionManager, UsesTheDesktopProxySetting)
{
    const std::string host = platform->getNetworkInfo().getProxyHost();
    const int port = platform->getNetworkInfo().getProxyPort();
    PlatformNetworkInfo::setProxy("127.0.0.1", 1);
    startManager();
    PlatformNetworkInfo::setProxy(host, port);
    EXPECT_EQ(manager->getConnection()->getProxy(), "127.0.0.1:1");
    int failures = 0;
    manager->getConnection()->connectionFailed.connect([&failures] { ++failures; });
    manager->connect(url(), "");
    ASSERT_TRUE(until([&failures] { return failures == 1; }));
    EXPECT_EQ(manager->getWebsockets()->getAppliedProxy(), "127.0.0.1:1");
    EXPECT_EQ(router.connectionsAccepted(), 0);
}

TEST_F(ConnectionManager, ConfigFromSettings)
{
    AttrDictionary none;
    const auto defaults = connectionManagerConfigFromSettings(none, [](float low, float high) {
        EXPECT_EQ(low, 5.0f);
        EXPECT_EQ(high, 15.0f);
        return 7.5f;
    });
    EXPECT_TRUE(defaults.enabled);
    EXPECT_TRUE(defaults.pingOnResume);
    EXPECT_EQ(defaults.backgroundTimeout, 120);
    EXPECT_TRUE(defaults.leaveAfterBackgroundTimeout);
    EXPECT_FALSE(defaults.leaveOnBackground);
    EXPECT_EQ(defaults.reconnectInterval, 7.5f);
    EXPECT_EQ(defaults.pingInterval, 10.0f);
    EXPECT_EQ(defaults.rpcRetries, 1);

    AttrDictionary settings;
    settings.setBool("SEND_PING_ON_APP_RESUME", false);
    settings.setInt("RECONNECT_WHEN_IN_FOREGROUND_TIMEOUT", 30);
    settings.setFloat("RECONNECT_INTERVAL_MIN", 1.0f);
    settings.setFloat("RECONNECT_INTERVAL_MAX", 2.0f);
    const auto set = connectionManagerConfigFromSettings(settings);
    EXPECT_FALSE(set.pingOnResume);
    EXPECT_EQ(set.backgroundTimeout, 30);
    EXPECT_GE(set.reconnectInterval, 1.0f);
    EXPECT_LE(set.reconnectInterval, 2.0f);
    // A non-positive draw becomes 0.
    EXPECT_EQ(connectionManagerConfigFromSettings(none, [](float, float) { return -3.0f; }).reconnectInterval,
        0.0f);
}

} // namespace
