// The command queue over the real client stack (game signing client, set-up client,
// bootstrap signing client, libcurl) against the stand-in's packet endpoint on loopback:
// what arrives, and that no command is lost or applied twice whatever the transport
// does to an answer.
#include "../ostrel/net/TestRequestSetup.h"
#include "app/BVValidateHttpClient.h"
#include "http/LoopbackHttpServer.h"
#include "packets/PacketBackend.h"
#include "packets/PacketRoutes.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/net/CommandQueue.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/CustomCommand.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using brimvale::standin::PacketBackend;
using namespace std::chrono_literals;

// The game's 20-byte key and the bootstrap's key ("Jefe").
const std::string kGameKey(20, '\x0b');
const std::string kBootstrapKey = "Jefe";

std::string hmacHex(const std::string& key, const std::string& bytes)
{
    return PacketBackend::hmacHex(key, bytes);
}

ostrel::RequestSetupSettings setupSettings(float timeout)
{
    ostrel::RequestSetupSettings settings = brimvale::test::fixedRequestSetup(".localhost");
    // The deployment's request time-out for this test run (0 keeps the 60 s default).
    settings.extraSetup = [timeout](ostrel::HttpRequest& request) {
        if (request.getTimeout() == 0)
            request.setTimeout(timeout);
    };
    return settings;
}

// The loopback server with the packet endpoint, the services stack over two curl
// clients, the game's signing client, a one-thread "CommandManagerThreadDispatcher"
// (0.5 s interval) and a main-thread dispatcher that the test thread pumps.
class CommandQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the login service installs once a session exists.
        ostrel::hooks::userId.install([] { return std::string("u7"); });
        ostrel::hooks::sessionId.install([] { return std::string("s9"); });
        startServer();
    }

    void TearDown() override
    {
        stopAll();
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
    }

    void startServer()
    {
        backend = std::make_unique<PacketBackend>(kGameKey, kBootstrapKey);
        server = std::make_unique<brimvale::standin::LoopbackHttpServer>();
        brimvale::standin::servePackets(*server, *backend);
        ASSERT_TRUE(server->start());
    }

    // Queue first (it shuts its client stack down), then the server.
    void stopAll()
    {
        if (queue)
            queue->shutdown();
        queue.reset();
        if (lowPriority)
            lowPriority->shutdown();
        if (server)
            server->stop();
        std::lock_guard lock(mutex);
        packets.clear();
        errors.clear();
        popups = 0;
    }

    void startQueue(float timeout = 1, bool mainThreadDelivery = false, bool httpRoute = false)
    {
        ostrel::ServicesHttpSettings settings;
        settings.bootstrapKey = kBootstrapKey;
        settings.setup = setupSettings(timeout);
        auto stack = ostrel::makeServicesHttpStack(
            std::make_shared<ostrel::CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<ostrel::CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);
        lowPriority = stack.lowPriority;
        game = std::make_shared<brimvale::BVValidateHttpClient>(
            stack.main, kGameKey, [this](const std::string&, const std::string&) { ++popups; },
            [](const std::string&, const ostrel::AttrDictionary&) {});
        worker = std::make_shared<ostrel::ThreadDispatcher>("CommandManagerThreadDispatcher", 0.5, 1);
        queue = std::make_unique<ostrel::CommandQueue>(game, worker, receiver, mainThread);
        queue->setMainThreadDelivery(mainThreadDelivery);
        queue->setClock([] { return int64_t { 900 }; });
        const std::string base = httpRoute ? server->baseUrl() : server->rawUrl("");
        // The game's request builder, as the command manager installs it.
        queue->setRequestBuilder([base](ostrel::HttpRequest& request, ostrel::Data& json) {
            request.setUrl(base + "/vazaruvederi" + "/packet/execution");
            request.setMethod(ostrel::HttpRequest::POST);
            request.addParam("userId", "u7");
            request.addParam("sessionId", "s9");
            request.addParam("mobileenv", "windows");
            request.addParam("platform", "windows");
            request.addParam("mobileBundleVersion", "4.2.0");
            request.addParam("USERID", "u7");
            request.addParam("user_key", "s9");
            request.addParam("data", json.toString());
        });
        queue->setErrorCallback([this](const ostrel::CommandQueueError& error) {
            std::lock_guard lock(mutex);
            errors.emplace_back(error.kind, error.response ? error.response->getStatus() : 0);
        });
        queue->setPacketCallback([this](bool ok, unsigned count) {
            std::lock_guard lock(mutex);
            packets.emplace_back(ok, count);
            changed.notify_all();
        });
        queue->start();
    }

    // Adds while the worker is paused, so the commands leave in one packet.
    void addTogether(std::vector<std::unique_ptr<ostrel::Command>> commands)
    {
        worker->pause();
        for (auto& command : commands)
            queue->add(std::move(command));
        worker->resume();
    }

    bool waitForPackets(size_t count, std::chrono::milliseconds limit = 20s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return packets.size() >= count; });
    }

    std::vector<std::pair<bool, unsigned>> packetResults()
    {
        std::lock_guard lock(mutex);
        return packets;
    }
    std::vector<std::pair<int, int>> errorList()
    {
        std::lock_guard lock(mutex);
        return errors;
    }

    std::unique_ptr<PacketBackend> backend;
    std::unique_ptr<brimvale::standin::LoopbackHttpServer> server;
    std::shared_ptr<ostrel::IHttpClient> lowPriority;
    std::shared_ptr<brimvale::BVValidateHttpClient> game;
    std::shared_ptr<ostrel::ThreadDispatcher> worker;
    std::shared_ptr<ostrel::KLDispatcher> mainThread = ostrel::KLDispatcher::create();
    std::shared_ptr<ostrel::CommandReceiver> receiver = std::make_shared<ostrel::CommandReceiver>();
    std::unique_ptr<ostrel::CommandQueue> queue;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<bool, unsigned>> packets;
    std::vector<std::pair<int, int>> errors; // kind, status
    std::atomic<int> popups { 0 };
};

TEST_F(CommandQueue, LoopbackRequestIsSignedAndSetUp)
{
    startQueue();
    auto collect = std::make_unique<ostrel::Command>("collect_farm", false, false);
    collect->getArgs().push(int32_t { 35 });
    collect->setTime(890);
    std::vector<std::unique_ptr<ostrel::Command>> commands;
    commands.push_back(std::move(collect));
    addTogether(std::move(commands));
    ASSERT_TRUE(waitForPackets(1));
    EXPECT_EQ(packetResults()[0], std::make_pair(true, 1u));
    EXPECT_TRUE(errorList().empty());

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& arrived = requests[0];
    EXPECT_EQ(arrived.method, "POST");
    EXPECT_EQ(arrived.path, "/vazaruvederi/packet/execution");
    EXPECT_EQ(arrived.header("Accept"), "application/json");
    EXPECT_EQ(arrived.headerCount("X-Accept"), 2u); // one per signing client
    EXPECT_EQ(arrived.header("x-cv-sign"), hmacHex(kBootstrapKey, arrived.body));

    const auto forms = backend->forms();
    ASSERT_EQ(forms.size(), 1u);
    std::vector<std::string> names;
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : forms[0]) {
        names.push_back(name);
        values[name] = value;
    }
    const std::vector<std::string> expected = { "userId", "sessionId", "mobileenv", "platform",
        "mobileBundleVersion", "USERID", "user_key", "data", "platform_store", "language", "os",
        "mobileTextureVersion", "shortClientVersion", "country_code", "device", "device_uid", "device_aid",
        "device_aid_enabled", "device_vendor_id" };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(values["mobileenv"], "windows");
    EXPECT_EQ(values["platform"], "windows");
    const std::string packet
        = R"({"first_number":1,"ts":900,"commands":[{"cmd":"collect_farm","urgent":false,"args":[35],"model":{},"number":1,"time":890}]})";
    EXPECT_EQ(values["data"], hmacHex(kGameKey, packet) + ";" + packet);
    EXPECT_TRUE(backend->log().empty());
}

// One row per way an answer can go wrong after the server applied the packet (or, for
// the 503, before). The packet is requeued, resent with the same "first_number" and
// answered from the backend's ledger: every command applied once, every callback once.
TEST_F(CommandQueue, LoopbackFaultsExactlyOnce)
{
    struct Row {
        const char* name;
        PacketBackend::Fault fault;
        int status;
        int popups;
    };
    const Row rows[] = {
        { "503 before applying", PacketBackend::Fault::StatusBeforeApply, 503, 0 },
        { "answer dropped", PacketBackend::Fault::DropAfterApply, 475, 0 },
        { "answer delayed past the time-out", PacketBackend::Fault::StallAfterApply, 408, 0 },
        { "answer signed wrongly", PacketBackend::Fault::WrongSignature, 471, 1 },
        { "answer without signature", PacketBackend::Fault::MissingSignature, 471, 1 },
        { "answer signed in upper-case digits", PacketBackend::Fault::UpperCaseSignature, 471, 1 },
        { "answer cut mid-body", PacketBackend::Fault::CutAfterApply, 618, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stopAll();
        startServer();
        startQueue();

        backend->script({ { row.fault, 503 } });
        backend->setStall(3s);
        int customCalls = 0;
        std::vector<std::unique_ptr<ostrel::Command>> commands;
        commands.push_back(std::make_unique<ostrel::Command>("collect_farm", false, false));
        auto custom = std::make_unique<ostrel::CustomCommand>("sell_dragon", false, false);
        ostrel::ScopedPetition issuer
            = custom->setCallbacks([&](const ostrel::AttrDictionary&) { ++customCalls; },
                [&](const ostrel::AttrDictionary&, const std::string&) { ++customCalls; });
        commands.push_back(std::move(custom));
        commands.push_back(std::make_unique<ostrel::Command>("feed_dragon", false, false));
        addTogether(std::move(commands));

        ASSERT_TRUE(waitForPackets(2));
        const std::vector<std::pair<bool, unsigned>> expectedPackets = { { false, 3u }, { true, 3u } };
        EXPECT_EQ(packetResults(), expectedPackets);
        const std::vector<std::pair<int, int>> expectedErrors = { { 0, row.status } };
        EXPECT_EQ(errorList(), expectedErrors);
        EXPECT_EQ(popups.load(), row.popups);
        EXPECT_EQ(customCalls, 1);
        EXPECT_EQ(backend->firstNumbers(), (std::vector<int32_t> { 1, 1 }));
        const auto ledger = backend->ledger();
        ASSERT_EQ(ledger.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ledger[i].number, i + 1);
            EXPECT_EQ(ledger[i].applied, 1);
        }
        EXPECT_EQ(backend->conflicts(), 0);

        // The next packet goes on from the echoed numbers.
        std::vector<std::unique_ptr<ostrel::Command>> next;
        next.push_back(std::make_unique<ostrel::Command>("collect_farm", false, false));
        addTogether(std::move(next));
        ASSERT_TRUE(waitForPackets(3));
        EXPECT_EQ(backend->firstNumbers().back(), 4);
        EXPECT_EQ(backend->ledger().size(), 4u);
    }
}

// Pushed server-to-client commands and "state" ride in a signed answer: the command runs
// once on the worker, its "cid" is acknowledged in the next packet (and the backend
// stops pushing it), and the state reaches the state callback.
TEST_F(CommandQueue, PushAndStateThroughTheStack)
{
    // The queue's worker outlives this body (the fixture stops it): what the callbacks
    // record is shared with them.
    struct Seen {
        std::mutex mutex;
        std::vector<std::string> ran;
        std::vector<std::string> states;
    };
    auto seen = std::make_shared<Seen>();
    receiver->registerCallback("gift.received", [seen](const ostrel::STCCommand& command) {
        std::lock_guard lock(seen->mutex);
        seen->ran.push_back(command.getId());
    });
    startQueue();
    queue->setStateCallback([seen](ostrel::AttrDictionary& state) {
        std::lock_guard lock(seen->mutex);
        seen->states.push_back(state.getValue("gold").toString());
    });
    backend->pushCommand("c1", "gift.received", R"({"from":"u8"})");
    backend->setState(R"({"gold":120})");

    std::vector<std::unique_ptr<ostrel::Command>> first;
    first.push_back(std::make_unique<ostrel::Command>("collect_farm", false, false));
    addTogether(std::move(first));
    ASSERT_TRUE(waitForPackets(1));
    backend->setState("");
    std::vector<std::unique_ptr<ostrel::Command>> second;
    second.push_back(std::make_unique<ostrel::Command>("collect_farm", false, false));
    addTogether(std::move(second));
    ASSERT_TRUE(waitForPackets(2));

    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->ran, (std::vector<std::string> { "c1" }));
    EXPECT_EQ(seen->states, (std::vector<std::string> { "120" }));
    EXPECT_EQ(backend->acks(), (std::vector<std::string> { "c1" }));
    EXPECT_TRUE(queue->getPendingAcks().empty());
    EXPECT_TRUE(errorList().empty());
}

// The same endpoint served by the HTTP server (as the stand-in program serves it): a
// good packet, then one whose answer is cut after the backend applied it.
TEST_F(CommandQueue, HttpRouteServesPacketsAndCutAnswers)
{
    startQueue(1, false, true);
    backend->script({ { PacketBackend::Fault::None, 0 }, { PacketBackend::Fault::CutAfterApply, 0 } });
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<ostrel::Command>> commands;
        commands.push_back(std::make_unique<ostrel::Command>("collect_farm", false, false));
        addTogether(std::move(commands));
        ASSERT_TRUE(waitForPackets(round == 0 ? 1 : 3));
    }
    const std::vector<std::pair<bool, unsigned>> expected = { { true, 1u }, { false, 1u }, { true, 1u } };
    EXPECT_EQ(packetResults(), expected);
    const std::vector<std::pair<int, int>> expectedErrors = { { 0, 618 } };
    EXPECT_EQ(errorList(), expectedErrors);
    EXPECT_EQ(backend->firstNumbers(), (std::vector<int32_t> { 1, 2, 2 }));
    EXPECT_EQ(backend->ledgerSize(), 2);
    EXPECT_EQ(server->countRequests(PacketBackend::kPath), 3u);
}

// Four threads add 2,500 commands each while the backend fails a share of the packets in
// every way a transport can (never with a count mismatch or an item error). In the end
// the ledger holds every command exactly once, in add order per thread, every
// CustomCommand's response callback ran exactly once and the queue is empty.
TEST_F(CommandQueue, NoLossNoDuplicateSoak)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    startQueue(1);
    backend->setStall(3s);
    backend->setRandomFaults({ PacketBackend::Fault::StatusBeforeApply, PacketBackend::Fault::DropAfterApply,
                                 PacketBackend::Fault::StallAfterApply, PacketBackend::Fault::CutAfterApply,
                                 PacketBackend::Fault::WrongSignature },
        25, 20261217);

    constexpr int kMaxUnanswered = 100;
    std::atomic<int> added { 0 };
    // Shared with the response callbacks, which may still run after an early return.
    auto responses = std::make_shared<std::vector<std::atomic<int>>>(kThreads * kPerThread);
    auto itemErrors = std::make_shared<std::atomic<int>>(0);
    std::vector<std::vector<ostrel::Petition>> issuers(kThreads);
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t) {
        adders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const bool urgent = i % 10 == 9;
                std::unique_ptr<ostrel::Command> command;
                if (i % 2 == 0) {
                    auto custom = std::make_unique<ostrel::CustomCommand>("soak", urgent, false);
                    const int slot = t * kPerThread + i;
                    issuers[t].push_back(custom->setCallbacks(
                        [responses, slot](const ostrel::AttrDictionary&) { ++(*responses)[slot]; },
                        [itemErrors](const ostrel::AttrDictionary&, const std::string&) { ++*itemErrors; }));
                    command = std::move(custom);
                } else {
                    command = std::make_unique<ostrel::Command>("soak", urgent, false);
                }
                command->getArgs().push(int32_t { t });
                command->getArgs().push(int32_t { i });
                // Back-pressure, as a player cannot outrun the backend by thousands of
                // commands: packets stay far below what a 1 s time-out can carry.
                while (added.load() - backend->ledgerSize() > kMaxUnanswered)
                    std::this_thread::sleep_for(1ms);
                ++added;
                queue->add(std::move(command));
            }
        });
    }
    for (auto& adder : adders)
        adder.join();

    const auto deadline = std::chrono::steady_clock::now() + 50s;
    while (std::chrono::steady_clock::now() < deadline
        && (queue->hasPending() || queue->getInFlightCount() > 0
            || backend->ledgerSize() < kThreads * kPerThread))
        std::this_thread::sleep_for(50ms);
    std::map<int, int> statuses;
    for (const auto& [kind, status] : errorList()) {
        EXPECT_EQ(kind, 0) << status;
        ++statuses[status];
    }
    for (const auto& [status, count] : statuses)
        std::printf("soak: %d packets failed with %d\n", count, status);
    std::printf("soak: %zu packets reached the backend\n", backend->firstNumbers().size());
    // Every kind of transport fault was met along the way.
    for (int status : { 408, 471, 475, 503, 618 })
        EXPECT_GT(statuses[status], 0) << status;
    ASSERT_FALSE(queue->hasPending());
    ASSERT_EQ(queue->getInFlightCount(), 0);

    const auto ledger = backend->ledger();
    ASSERT_EQ(ledger.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> nextPerThread(kThreads, 0);
    for (size_t n = 0; n < ledger.size(); ++n) {
        const auto& entry = ledger[n];
        ASSERT_EQ(entry.number, static_cast<int32_t>(n + 1));
        ASSERT_EQ(entry.applied, 1) << entry.number;
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(entry.args.c_str(), "[%d,%d]", &t, &i), 2) << entry.args;
        ASSERT_TRUE(t >= 0 && t < kThreads) << entry.args;
        ASSERT_EQ(i, nextPerThread[t]) << "thread " << t << " out of order at number " << entry.number;
        ++nextPerThread[t];
    }
    EXPECT_EQ(backend->conflicts(), 0);
    for (int slot = 0; slot < kThreads * kPerThread; slot += 2)
        ASSERT_EQ((*responses)[slot].load(), 1) << slot;
    EXPECT_EQ(itemErrors->load(), 0);
}

// Counts destructions, to see that commands go with the queue.
class TrackedCommand : public ostrel::CustomCommand {
public:
    TrackedCommand(std::atomic<int>& destroyed_)
        : ostrel::CustomCommand("collect_farm", false, false)
        , destroyed(destroyed_)
    {
    }
    ~TrackedCommand() override { ++destroyed; }

private:
    std::atomic<int>& destroyed;
};

// With a packet stuck on the wire (the server stalls) and main-thread delivery on,
// shutdown does not wait for the exchange: it returns well within the stall, no callback
// runs, no error is reported, and the commands are destroyed.
TEST_F(CommandQueue, ShutdownWithPacketInFlight)
{
    startQueue(30, true);
    backend->setStall(6s);
    backend->script({ { PacketBackend::Fault::StallAfterApply, 0 } });
    std::atomic<int> destroyed { 0 };
    int calls = 0;
    std::vector<ostrel::Petition> issuers;
    std::vector<std::unique_ptr<ostrel::Command>> commands;
    for (int i = 0; i < 2; ++i) {
        auto command = std::make_unique<TrackedCommand>(destroyed);
        issuers.push_back(command->setCallbacks([&](const ostrel::AttrDictionary&) { ++calls; },
            [&](const ostrel::AttrDictionary&, const std::string&) { ++calls; }));
        commands.push_back(std::move(command));
    }
    addTogether(std::move(commands));
    queue->add(std::make_unique<TrackedCommand>(destroyed)); // still pending behind the packet
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (backend->firstNumbers().empty() && std::chrono::steady_clock::now() < deadline) {
        mainThread->update();
        std::this_thread::sleep_for(5ms);
    }
    // No early return: the queue holds commands that count into this frame until it
    // is shut down below.
    EXPECT_EQ(backend->firstNumbers().size(), 1u);

    const auto start = std::chrono::steady_clock::now();
    queue->shutdown();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 4s);
    mainThread->update();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(errorList().empty());
    EXPECT_FALSE(queue->hasPending());
    EXPECT_EQ(destroyed.load(), 3);
}

} // namespace
