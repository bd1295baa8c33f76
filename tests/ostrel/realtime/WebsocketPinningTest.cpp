// TLS and public-key pinning of the websocket (and of the manager that owns it) against the loopback router
// serving a certificate made at test time.
#include "RealtimeTestLoop.h"
#include "cert/TestCertificate.h"
#include "support/TempDir.h"
#include "wamp/WampRouter.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"
#include "ostrel/util/AttrList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ostrel;
using brimvale::standin::TestCertificate;
using brimvale::standin::WampRouter;
using brimvale::test::runFrames;

namespace {

struct PinRow {
    const char* name;
    const char* scheme; // "wss" or "ws"
    const char* host; // as written in the url
    const char* serverIface;
    bool serveOther; // the router serves the other certificate
    bool tls; // the router speaks TLS
    std::string pin;
    bool trustCertificate; // the client's CA file is the good certificate
    bool connects;
};

TEST(WebsocketConnection, PinTable)
{
    brimvale::test::TempDir folder;
    const TestCertificate good = TestCertificate::create(folder.path(), "good");
    const TestCertificate other = TestCertificate::create(folder.path(), "other");
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_TRUE(other.ok()) << other.error;
    const std::string pin(good.spkiDer.begin(), good.spkiDer.end());
    std::string oneByte = pin;
    oneByte[oneByte.size() / 2] ^= 0x01;

    const std::vector<PinRow> rows {
        { "right pin", "wss", "localhost", "127.0.0.1", false, true, pin, false, true },
        { "pin differs in one byte", "wss", "localhost", "127.0.0.1", false, true, oneByte, false, false },
        { "pin longer by one byte", "wss", "localhost", "127.0.0.1", false, true, pin + '\0', false, false },
        { "pin shorter by one byte", "wss", "localhost", "127.0.0.1", false, true,
            pin.substr(0, pin.size() - 1), false, false },
        { "server has the other certificate", "wss", "localhost", "127.0.0.1", true, true, pin, false,
            false },
        { "ws with a pin", "ws", "localhost", "127.0.0.1", false, false, pin, false, false },
        { "self-signed without a pin", "wss", "localhost", "127.0.0.1", false, true, "", false, false },
        { "no pin, certificate trusted", "wss", "localhost", "127.0.0.1", false, true, "", true, true },
        { "no pin, trusted, host mismatch", "wss", "127.0.0.2", "127.0.0.2", false, true, "", true, false },
    };
    for (const PinRow& row : rows) {
        SCOPED_TRACE(row.name);
        WampRouter router;
        WampRouter::Options options;
        options.iface = row.serverIface;
        if (row.tls) {
            options.certificatePath = row.serveOther ? other.certPath : good.certPath;
            options.privateKeyPath = row.serveOther ? other.keyPath : good.keyPath;
        }
        ASSERT_TRUE(router.start(options));

        LibWebsocketConnectionsManager websockets;
        if (row.trustCertificate)
            websockets.setCaFile(good.certPath);
        websockets.createContext();
        auto connection = std::make_shared<LibWebsocketConnection>(&websockets,
            std::string(row.scheme) + "://" + row.host + ":" + std::to_string(router.port()) + "/");
        connection->setProtocols({ "wamp.2.json" });
        connection->setAllowSelfSigned(true);
        connection->setEndpoint(connection->url(), row.pin);
        int failures = 0;
        bool everConnected = false;
        connection->connectionFailed.connect([&failures] { ++failures; });
        connection->stateChanged.connect(
            [&everConnected](INetworkConnection::State, INetworkConnection::State to) {
                everConnected = everConnected || to == INetworkConnection::Connected;
            });
        connection->connect();
        ASSERT_EQ(connection->getState(), INetworkConnection::Connecting);
        // Queued before the handshake: it must leave only on a verified connection.
        AttrList hello;
        hello.push(int32_t { 1 });
        hello.push("");
        connection->send(hello);

        const auto frame = [&websockets] { websockets.update(); };
        if (row.connects) {
            ASSERT_TRUE(runFrames(frame, [&] { return !router.inboundText().empty(); }));
            EXPECT_EQ(connection->getState(), INetworkConnection::Connected);
            EXPECT_EQ(router.negotiatedProtocol(), "wamp.2.json");
            EXPECT_EQ(failures, 0);
        } else {
            ASSERT_TRUE(
                runFrames(frame, [&] { return connection->getState() == INetworkConnection::Disconnected; }));
            EXPECT_FALSE(everConnected);
            EXPECT_EQ(failures, 1);
            EXPECT_TRUE(router.inboundText().empty());
        }
        connection.reset();
        websockets.shutdown();
        router.stop();
    }
}

} // namespace

namespace {

class TlsLoginData : public ostrel::IRealtimeLoginData {
public:
    std::string userId() const override { return "7"; }
    std::string securityToken() const override { return "tls"; }
};

// The manager as the game sets it up (self-signed accepted only with a pin) joins over
// TLS with the right pin and never sends HELLO with a wrong one.
TEST(ConnectionManager, JoinsOverPinnedTlsOnly)
{
    brimvale::test::TempDir folder;
    const TestCertificate good = TestCertificate::create(folder.path(), "good");
    ASSERT_TRUE(good.ok()) << good.error;
    const std::string pin(good.spkiDer.begin(), good.spkiDer.end());
    for (const bool rightPin : { true, false }) {
        SCOPED_TRACE(rightPin ? "right pin" : "wrong pin");
        WampRouter router;
        WampRouter::Options options;
        options.certificatePath = good.certPath;
        options.privateKeyPath = good.keyPath;
        ASSERT_TRUE(router.start(options));
        auto scheduler = std::make_shared<Scheduler>();
        ConnectionManager::Config config;
        config.reconnectInterval = 0.1f;
        auto manager = std::make_shared<ConnectionManager>(config);
        manager->setup(std::make_shared<PlatformDeviceInfo>(), scheduler, std::make_shared<TlsLoginData>());
        int failures = 0;
        manager->getConnection()->connectionFailed.connect([&failures] { ++failures; });
        manager->connect(
            "wss://localhost:" + std::to_string(router.port()) + "/", rightPin ? pin : pin + "x");
        const auto frame = [&scheduler] { scheduler->update(0.001f); };
        if (rightPin) {
            ASSERT_TRUE(runFrames(frame, [&] { return manager->getSession()->isJoined(); }));
            EXPECT_EQ(router.helloCount(), 1);
        } else {
            // Refused, and refused again at the next attempt.
            ASSERT_TRUE(runFrames(frame, [&] { return failures >= 2; }));
            EXPECT_EQ(router.helloCount(), 0);
            EXPECT_TRUE(router.inboundText().empty());
        }
        manager->shutdown();
        manager.reset();
        router.stop();
    }
}

} // namespace
