#pragma once

#include "RealtimeTestLoop.h"
#include "wamp/WampRouter.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/realtime/ConnectionManager.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace brimvale::test {

class FixedLoginData : public ostrel::IRealtimeLoginData {
public:
    std::string userId() const override { return "123456789012"; }
    std::string securityToken() const override { return "token-1"; }
};

// The WELCOME details of the tests: one chat topic of each kind and the notification
// service with one topic and two pending notifications.
inline const char* kWelcomeDetails
    = R"({"services":{"chat":{"topics":[)"
      R"({"type":"global","id":"chat.global","subscription_id":71},)"
      R"({"type":"alliance","id":"chat.alliance.9","subscription_id":72}],)"
      R"("banEndTimestamp":1700,"reports":[1,2]}},)"
      R"("notification":{"topics":[{"subscription_id":81}],)"
      R"("pending":[{"type":3,"payload":{"a":1}},{"type":4,"payload":{"b":2}}]}})";

// A connection manager set up as the framework does (platform information, the
// framework scheduler, login data) with short timers, against a loopback router. Each
// frame drives the scheduler with the time that really passed.
class ConnectionManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        router.setWelcomeDetails(kWelcomeDetails);
        ASSERT_TRUE(router.start());
        config.pingInterval = 0.05f;
        config.reconnectInterval = 0.1f;
        config.rpcRetries = 1;
    }

    void TearDown() override
    {
        if (manager)
            manager->shutdown();
        manager.reset();
        router.stop();
    }

    void startManager()
    {
        manager = std::make_shared<ostrel::ConnectionManager>(config);
        manager->setup(platform, scheduler, std::make_shared<FixedLoginData>());
        last = std::chrono::steady_clock::now();
    }

    std::string url() const { return "ws://localhost:" + std::to_string(router.port()) + "/"; }

    void frame()
    {
        const auto now = std::chrono::steady_clock::now();
        scheduler->update(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    bool until(const std::function<bool()>& predicate,
        std::chrono::milliseconds deadline = std::chrono::milliseconds(5000))
    {
        return runFrames([this] { frame(); }, predicate, deadline);
    }
    void framesFor(std::chrono::milliseconds duration)
    {
        runFramesFor([this] { frame(); }, duration);
    }
    bool isJoined() const { return manager->getSession() && manager->getSession()->isJoined(); }
    bool connectAndJoin()
    {
        manager->connect(url(), "");
        return until([this] { return isJoined(); });
    }

    standin::WampRouter router;
    ostrel::ConnectionManager::Config config;
    std::shared_ptr<ostrel::Scheduler> scheduler = std::make_shared<ostrel::Scheduler>();
    std::shared_ptr<ostrel::PlatformDeviceInfo> platform = std::make_shared<ostrel::PlatformDeviceInfo>();
    std::shared_ptr<ostrel::ConnectionManager> manager;
    std::chrono::steady_clock::time_point last;
};

} // namespace brimvale::test
