// The websocket connection against the loopback WAMP router: states, framing, pings,
// closing and connection failures.
#include "RealtimeTestLoop.h"
#include "wamp/WampRouter.h"

#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ostrel;
using brimvale::standin::WampRouter;
using brimvale::test::runFrames;
using brimvale::test::runFramesFor;
using State = INetworkConnection::State;

namespace {

class ProxyInfo : public INetworkInfo {
public:
    ProxyInfo(std::string host_, int port_)
        : host(std::move(host_))
        , port(port_)
    {
    }
    int getReachability() const override { return ReachableViaWiFi; }
    std::string getProxyHost() const override { return host; }
    int getProxyPort() const override { return port; }
    std::string getIpAddress() const override { return "127.0.0.1"; }

private:
    std::string host;
    int port;
};

class WebsocketConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(router.start());
        websockets.createContext();
        ASSERT_TRUE(websockets.hasContext());
        connection = std::make_shared<LibWebsocketConnection>(&websockets, url());
        connection->setProtocols({ "wamp.2.json" });
        connection->stateChanged.connect([this](State from, State to) { states.emplace_back(from, to); });
        connection->connectionFailed.connect([this] {
            ++failures;
            states.emplace_back(State(-1), State(-1));
        });
        connection->setMessageCallback([this](const Attr& message) {
            std::string text;
            JsonAttrSerializer().serialize(message, text);
            messages.emplace_back(message.getType(), text);
        });
    }

    void TearDown() override
    {
        connection.reset();
        websockets.shutdown();
        router.stop();
    }

    std::string url() const { return "ws://localhost:" + std::to_string(router.port()) + "/ws"; }
    void frame() { websockets.update(); }
    bool until(const std::function<bool()>& predicate)
    {
        return runFrames([this] { frame(); }, predicate);
    }
    // Connected on both sides: the router has registered the one client connection.
    bool connectNow()
    {
        if (!router.waitFor([this] { return router.openConnections() == 0; }))
            return false;
        connection->connect();
        return until([this] {
            return connection->getState() == INetworkConnection::Connected && router.openConnections() == 1;
        });
    }

    WampRouter router;
    LibWebsocketConnectionsManager websockets;
    std::shared_ptr<LibWebsocketConnection> connection;
    std::vector<std::pair<State, State>> states;
    int failures = 0;
    std::vector<std::pair<int32_t, std::string>> messages;
};

TEST_F(WebsocketConnection, ConnectsWithTheWampSubprotocol)
{
    ASSERT_TRUE(connectNow());
    const std::vector<std::pair<State, State>> expected { { INetworkConnection::Disconnected,
                                                              INetworkConnection::Connecting },
        { INetworkConnection::Connecting, INetworkConnection::Connected } };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(router.negotiatedProtocol(), "wamp.2.json");
    EXPECT_EQ(router.lastPath(), "/ws");
    EXPECT_EQ(failures, 0);
}

TEST_F(WebsocketConnection, SendsInOrderAndReceivesWholeMessages)
{
    // Without a socket nothing is queued.
    AttrList early;
    early.push(int32_t { 1 });
    connection->send(early);
    EXPECT_EQ(connection->outgoingCount(), 0u);

    ASSERT_TRUE(connectNow());
    // Frames that open with text are no router message: nothing comes back that could
    // arrive in the middle of the receiving cases below.
    for (int32_t i = 0; i < 5; ++i) {
        AttrList message;
        message.push("frame");
        message.push(i);
        connection->send(message);
    }
    ASSERT_TRUE(until([this] { return router.inboundText().size() == 5; }));
    const std::vector<std::string> sent { R"(["frame",0])", R"(["frame",1])", R"(["frame",2])",
        R"(["frame",3])", R"(["frame",4])" };
    EXPECT_EQ(router.inboundText(), sent);
    EXPECT_EQ(router.binaryFramesReceived(), 0);

    struct Row {
        std::function<void()> inject;
        int32_t type;
        std::string text;
    };
    const std::string big = "[\"" + std::string(1 << 20, 'x') + "\"]";
    const std::vector<Row> rows {
        { [&] { router.inject("[1,2,3]"); }, AttrType::List, "[1,2,3]" },
        { [&] { router.inject(R"({"a":1})"); }, AttrType::Dictionary, R"({"a":1})" },
        { [&] { router.injectFragmented(R"([50,1,{},["fragmented"]])", 3); }, AttrType::List,
            R"([50,1,{},["fragmented"]])" },
        { [&] { router.inject(big); }, AttrType::List, big },
    };
    for (const Row& row : rows) {
        messages.clear();
        row.inject();
        ASSERT_TRUE(until([this] { return !messages.empty(); }));
        runFramesFor([this] { frame(); }, std::chrono::milliseconds(20));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, row.type);
        EXPECT_EQ(messages[0].second.size(), row.text.size());
        EXPECT_TRUE(messages[0].second == row.text);
        EXPECT_EQ(connection->receivedBytes(), 0u);
    }

    // Unparsable: dropped, the buffer emptied, the next message still arrives.
    messages.clear();
    router.inject("not json [");
    router.inject("[7]");
    ASSERT_TRUE(until([this] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "[7]");
    EXPECT_EQ(connection->receivedBytes(), 0u);
}

TEST_F(WebsocketConnection, PongsResetTheCountAndTheFourthUnansweredPingCloses)
{
    int pongs = 0;
    connection->setPongCallback([&pongs] { ++pongs; });
    ASSERT_TRUE(connectNow());

    // A ping asked for while a frame is queued follows the frame.
    AttrList message;
    message.push("before-ping");
    connection->send(message);
    connection->ping();
    EXPECT_EQ(connection->outgoingCount(), 1u);
    ASSERT_TRUE(until([&] { return pongs == 1; }));
    EXPECT_EQ(router.inboundText().size(), 1u);
    EXPECT_EQ(connection->getUnansweredPings(), 0);

    router.setMuted(true);
    runFramesFor([this] { frame(); }, std::chrono::milliseconds(20));
    states.clear();
    for (int i = 1; i <= 3; ++i) {
        connection->ping();
        ASSERT_TRUE(until([&] { return connection->getUnansweredPings() == i; }));
    }
    runFramesFor([this] { frame(); }, std::chrono::milliseconds(50));
    EXPECT_EQ(connection->getState(), INetworkConnection::Connected);
    EXPECT_EQ(failures, 0);

    connection->ping();
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
    const std::vector<std::pair<State, State>> expected { { State(-1), State(-1) },
        { INetworkConnection::Connected, INetworkConnection::Disconnecting },
        { INetworkConnection::Disconnecting, INetworkConnection::Disconnected } };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(pongs, 1);
}

TEST_F(WebsocketConnection, CloseTwiceSendsOneCloseAndTheObjectConnectsAgain)
{
    ASSERT_TRUE(connectNow());
    connection->close();
    connection->close();
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
    ASSERT_TRUE(router.waitFor([this] { return router.openConnections() == 0; }));
    EXPECT_EQ(router.closeFramesReceived(), 1);
    EXPECT_EQ(failures, 0);

    states.clear();
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(
        states.front(), std::make_pair(INetworkConnection::Disconnected, INetworkConnection::Connecting));
    EXPECT_EQ(router.connectionsAccepted(), 2);
}

TEST_F(WebsocketConnection, ServerDropsEndInDisconnected)
{
    struct Row {
        const char* name;
        std::function<void()> drop;
    };
    const std::vector<Row> rows {
        { "close frame", [&] { router.dropConnections(WampRouter::DropMode::CloseFrame); } },
        { "abrupt", [&] { router.dropConnections(WampRouter::DropMode::Abrupt); } },
        { "inside a fragmented message",
            [&] { router.injectFragmentsThenDrop(R"([50,1,{},["partial"]])", 2, 3); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        ASSERT_TRUE(connectNow());
        row.drop();
        ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(connection->receivedBytes(), 0u);
        EXPECT_EQ(connection->outgoingCount(), 0u);
        EXPECT_EQ(connection->getSocket(), nullptr);
    }
}

TEST_F(WebsocketConnection, RefusedHandshakeAndClosedPortFail)
{
    router.setRejectHandshakes(true);
    connection->connect();
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(router.handshakesRefused(), 1);

    const int port = router.port();
    router.stop();
    connection->setEndpoint("ws://localhost:" + std::to_string(port) + "/", "");
    connection->connect();
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
    EXPECT_EQ(failures, 2);
}

TEST_F(WebsocketConnection, BadUrlsAndABusyServiceLock)
{
    std::vector<std::string> errors;
    // The handler goes away with the test, whatever happens in it.
    struct HandlersReset {
        ~HandlersReset() { clearLogHandlers(); }
    } handlersReset;
    addLogHandler(0, 0,
        [&errors](int32_t, int32_t, int32_t level, int32_t, const char*, const char*, int, const char* text) {
            if (level == LogLevel::Error)
                errors.emplace_back(text);
        });
    for (const char* bad : { "", "not a url", "ws://", "ws://:80/x" }) {
        SCOPED_TRACE(bad);
        errors.clear();
        connection->setEndpoint(bad, "");
        connection->connect();
        EXPECT_EQ(connection->getState(), INetworkConnection::Disconnected);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("failed to parse uri", 0), 0u) << errors[0];
    }
    EXPECT_EQ(websockets.connectionCount(), 0u);

    // An url past 1024 bytes is cut; the path the server sees is the cut one.
    const std::string base = "ws://localhost:" + std::to_string(router.port()) + "/";
    const std::string path(2000, 'p');
    connection->setEndpoint(base + path, "");
    ASSERT_TRUE(connectNow());
    const std::string seen = router.lastPath();
    EXPECT_EQ(seen, "/" + path.substr(0, LibWebsocketConnectionsManager::kMaxUrlLength - base.size()));
    connection->close();
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));

    // Another thread holds the service lock: nothing is opened or registered.
    const size_t registered = websockets.connectionCount();
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        std::lock_guard lock(websockets.getServiceMutex());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    connection->setEndpoint(url(), "");
    connection->connect();
    EXPECT_EQ(connection->getState(), INetworkConnection::Disconnected);
    EXPECT_EQ(connection->getSocket(), nullptr);
    EXPECT_EQ(websockets.connectionCount(), registered);
    release.set_value();
    holder.join();
    EXPECT_TRUE(connectNow());
}

TEST_F(WebsocketConnection, ProxyIsHostColonPort)
{
    connection->setProxy(ProxyInfo("", 3128));
    EXPECT_EQ(connection->getProxy(), "");
    connection->setProxy(ProxyInfo("proxy.local", -1));
    EXPECT_EQ(connection->getProxy(), "");
    connection->setProxy(ProxyInfo("proxy.local", 3128));
    EXPECT_EQ(connection->getProxy(), "proxy.local:3128");

    // Through a proxy port where nothing listens the connection fails.
    connection->setProxy(ProxyInfo("127.0.0.1", 1));
    connection->connect();
    EXPECT_EQ(websockets.getAppliedProxy(), "127.0.0.1:1");
    ASSERT_TRUE(until([this] { return connection->getState() == INetworkConnection::Disconnected; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(router.connectionsAccepted(), 0);
}

} // namespace
