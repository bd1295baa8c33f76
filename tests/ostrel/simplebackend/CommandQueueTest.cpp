#include "support/LoopbackHttpFixture.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/service/CurrentTime.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace ostrel;
using namespace ostrel::simplebackend;
using brimvale::standin::LoopbackHttpServer;

// What the test's /packet route does with one posted packet.
using Script = std::function<void(const AttrDictionary& packet, httplib::Response&)>;

// Answers every command of the packet with {"response": {"ok": true}}.
std::string answerAll(const AttrDictionary& packet, const std::string& extra = {})
{
    std::string commands;
    for (const Attr* item : packet.getList("commands")) {
        if (!commands.empty())
            commands += ",";
        commands
            += "\"" + item->asDictionary().getValue("cid").toString() + "\":{\"response\":{\"ok\":true}}";
    }
    return "{\"packets\":{\"" + packet.getValue("pid").toString() + "\":{\"commands\":{" + commands + "}}}"
        + extra + "}";
}

class SimpleBackend : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/packet", [this, &server](const httplib::Request& request, httplib::Response& response) {
                AttrDictionary packet;
                JsonAttrParser parser;
                parser.parse(request.body, packet);
                Script current;
                {
                    std::lock_guard lock(scriptMutex);
                    current = script;
                }
                if (stallMs > 0) {
                    server.sleepUnlessStopped(std::chrono::milliseconds(stallMs.exchange(0)));
                }
                if (current)
                    current(packet, response);
                else
                    response.set_content(answerAll(packet), "application/json");
            });
    }

    void SetUp() override
    {
        setTimeProvider([this] { return clock.load(); });
        base = plainServer().baseUrl();
        hooks::baseUrl.install([this] {
            std::lock_guard lock(scriptMutex);
            return base;
        });
        hooks::userId.install([] { return std::string("u42"); });
        hooks::sessionId.install([] { return std::string("s7"); });
        client = std::make_shared<CurlHttpClient>("SimpleBackendTestClient");
        dispatcher = KLDispatcher::create();
        scheduler = std::make_shared<Scheduler>();
        receiver = std::make_shared<CommandReceiver>();
        queue = std::make_shared<CommandQueue>();
        queue->setup(client, dispatcher, scheduler, nullptr, receiver);
        queue->setRequestTimeout(1.0f);
        queue->setErrorCallback(
            [this](int32_t type, const Error& error) { errors.emplace_back(type, error); });
        queue->setConnectivityCallback([this](bool ok) { connectivity.push_back(ok); });
    }

    void TearDown() override
    {
        queue->shutdown();
        client->shutdown();
        dispatcher->shutdown();
        scheduler->shutdown();
        hooks::baseUrl.uninstall();
        hooks::userId.uninstall();
        hooks::sessionId.uninstall();
        setTimeProvider({});
        LoopbackHttpFixture::TearDown();
    }

    void setScript(Script value)
    {
        std::lock_guard lock(scriptMutex);
        script = std::move(value);
    }
    void setBase(std::string value)
    {
        std::lock_guard lock(scriptMutex);
        base = std::move(value);
    }

    // Runs the main thread's frames until the post in progress has been answered.
    bool pumpUntilIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(8000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            dispatcher->update();
            if (!queue->isPosting())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Adds an urgent command whose completions are counted in `calls`.
    std::string addUrgent(std::vector<Error>& calls)
    {
        return queue->add(std::make_unique<PushEnabledCommand>("token", true),
            [&calls](const Error& error, const Attr&) { calls.push_back(error); });
    }

    std::vector<AttrDictionary> postedPackets()
    {
        std::vector<AttrDictionary> packets;
        for (const auto& request : plainServer().requests()) {
            if (request.path != "/packet")
                continue;
            AttrDictionary packet;
            JsonAttrParser parser;
            EXPECT_TRUE(parser.parse(request.body, packet));
            packets.push_back(std::move(packet));
        }
        return packets;
    }

    std::atomic<int64_t> clock { 1'000'000 };
    std::atomic<int> stallMs { 0 };
    std::mutex scriptMutex;
    Script script;
    std::string base;
    std::shared_ptr<CurlHttpClient> client;
    std::shared_ptr<KLDispatcher> dispatcher;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<CommandReceiver> receiver;
    std::shared_ptr<CommandQueue> queue;
    std::vector<std::pair<int32_t, Error>> errors;
    std::vector<bool> connectivity;
};

TEST_F(SimpleBackend, RequestShapeAndPacketNumbers)
{
    queue->start();
    std::vector<Error> calls;
    const std::string cid = addUrgent(calls);
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());
    addUrgent(calls);
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].isError());

    auto requests = plainServer().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/packet?user_id=u42&session_id=s7");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("Content-Encoding"), "gzip");
    auto packets = postedPackets();
    EXPECT_EQ(packets[0].getValue("pid").toInt(), 1);
    EXPECT_EQ(packets[1].getValue("pid").toInt(), 2);
    EXPECT_EQ(packets[0].getValue("ts").toLong(), 1'000'000);
    EXPECT_FALSE(packets[0].contains("acks"));
    const AttrDictionary& command = packets[0].getList("commands").getDictionary(0);
    EXPECT_EQ(command.getValue("cid").toString(), cid);
    EXPECT_EQ(command.getValue("cid").toString().size(), 36u);
    EXPECT_EQ(command.getValue("cmd").toString(), "push_enabled");
    EXPECT_EQ(command.getValue("ts").toLong(), 1'000'000);
    EXPECT_EQ(command.getDictionary("args").getValue("token").toString(), "token");
    EXPECT_TRUE(command.getDictionary("args").getValue("enabled").toBool());
}

TEST_F(SimpleBackend, EventsWaitForAnUrgentCommandOrTheSyncTimer)
{
    int64_t version = 1;
    queue->setSyncProvider([&version] {
        auto snapshot = std::make_shared<SyncSnapshot>();
        snapshot->version = version;
        snapshot->data.setInt("gold", 7);
        return snapshot;
    });
    queue->setSyncInterval(5);
    queue->start();

    queue->flush(); // nothing waiting, but the snapshot is new: a sync goes out
    ASSERT_TRUE(pumpUntilIdle());
    ASSERT_EQ(postedPackets().size(), 1u);
    queue->flush(); // nothing waiting, snapshot unchanged: nothing is posted
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(postedPackets().size(), 1u);

    AttrDictionary data;
    data.setString("where", "map");
    queue->add(std::make_unique<EventCommand>("tap", data), {});
    queue->send(false);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(postedPackets().size(), 1u) << "an event alone waits";

    // The timer: nothing before the interval, then a sync joins the event.
    scheduler->update(0.016f);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(postedPackets().size(), 1u);
    version = 2;
    clock += 5;
    scheduler->update(0.016f);
    ASSERT_TRUE(pumpUntilIdle());
    auto packets = postedPackets();
    ASSERT_EQ(packets.size(), 2u);
    const AttrList& commands = packets[1].getList("commands");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands.getDictionary(0).getValue("cmd").toString(), "event");
    EXPECT_EQ(commands.getDictionary(1).getValue("cmd").toString(), "sync");
    EXPECT_EQ(
        commands.getDictionary(1).getDictionary("args").getDictionary("data").getValue("gold").toInt(), 7);

    // send() from a worker thread runs on the main thread's next frame.
    std::vector<Error> calls;
    addUrgent(calls);
    std::thread worker([this] { queue->send(false); });
    worker.join();
    EXPECT_EQ(postedPackets().size(), 2u);
    dispatcher->update();
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(postedPackets().size(), 3u);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SimpleBackend, AnswerTable)
{
    struct Row {
        const char* name;
        int status;
        // The answer body; "$ANSWER" answers every command.
        std::string body;
        int expectedType; // -1: no error report
        size_t callbacks; // command callbacks run
        bool commandFailed;
        bool runningAfter;
    };
    const std::vector<Row> rows = {
        { "all answered", 200, "$ANSWER", -1, 1, false, true },
        { "472", 472, "{}", 5, 0, false, false },
        { "482", 482, "{}", 3, 0, false, false },
        { "500", 500, "{}", 0, 0, false, false },
        { "404", 404, "{}", 0, 0, false, false },
        { "not json", 200, "<html>", 1, 0, false, false },
        { "global error", 200, R"({"error":{"code":9,"message":"nope"}})", 2, 0, false, false },
        { "global error without text", 200, R"({"error":{}})", 2, 0, false, false },
        { "packet error", 200, R"({"packets":{"1":{"error":{"code":3,"message":"bad packet"}}}})", 2, 1, true,
            false },
        { "command error", 200, "$CMDERROR", -1, 1, true, false },
        { "unknown ids and odd shapes", 200,
            R"({"packets":{"77":{"commands":{}},"1":{"commands":{"nobody":{}}}},"push":{"commands":[{"cmd":"x"},3]}})",
            -1, 0, false, true },
        { "packets not a dictionary", 200, R"({"packets":[1,2]})", -1, 0, false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        queue->reset();
        errors.clear();
        plainServer().clearRequests();
        std::optional<Error> commandError;
        queue->setCommandErrorCallback(
            [&](const Command&, const Error& error, const AttrDictionary&) { commandError = error; });
        setScript([row](const AttrDictionary& packet, httplib::Response& response) {
            response.status = row.status;
            std::string body = row.body;
            if (body == "$ANSWER") {
                body = answerAll(packet);
            } else if (body == "$CMDERROR") {
                const std::string cid
                    = packet.getList("commands").getDictionary(0).getValue("cid").toString();
                body = R"({"packets":{"1":{"commands":{")" + cid
                    + R"(":{"error":{"code":4,"message":"no"}}}}}})";
            }
            response.set_content(body, "application/json");
        });
        queue->start();
        std::vector<Error> calls;
        addUrgent(calls);
        queue->flush();
        ASSERT_TRUE(pumpUntilIdle());
        ASSERT_EQ(postedPackets().size(), 1u);
        EXPECT_EQ(calls.size(), row.callbacks);
        if (!calls.empty()) {
            EXPECT_EQ(calls[0].isError(), row.commandFailed);
        }
        if (row.expectedType < 0) {
            EXPECT_TRUE(errors.empty()) << errors.front().first;
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].first, row.expectedType);
            EXPECT_EQ(errors[0].second.getDomain(), "CommandQueue");
        }
        EXPECT_EQ(commandError.has_value(), std::string(row.name) == "command error");
        EXPECT_EQ(queue->isRunning(), row.runningAfter);
        if (std::string(row.name) == "global error without text") {
            EXPECT_EQ(errors[0].second.getMessage(), "HttpResponse has error.");
        }
        if (std::string(row.name) == "482") {
            EXPECT_EQ(errors[0].second.getCode(), 482);
        }
    }
    EXPECT_TRUE(connectivity.empty()) << "every row got an HTTP answer";
}

TEST_F(SimpleBackend, PartialAnswersAndAcknowledgements)
{
    queue->start();
    std::vector<Error> first;
    std::vector<Error> second;
    const std::string a = addUrgent(first);
    const std::string b = addUrgent(second);
    setScript([a](const AttrDictionary& packet, httplib::Response& response) {
        response.set_content(R"({"packets":{")" + packet.getValue("pid").toString() + R"(":{"commands":{")"
                + a
                + R"(":{"response":1}}}},"push":{"commands":[{"cid":"p1","cmd":"unknown"},{"cid":"p2","cmd":"x"}]}})",
            "application/json");
    });
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(queue->sentPacketCount(), 1u) << "the packet waits for its other command";

    // The next packet acknowledges the pushed commands, once; a later answer for packet 1
    // completes the other command.
    setScript([b](const AttrDictionary& packet, httplib::Response& response) {
        response.set_content(R"({"packets":{"1":{"commands":{")" + b + R"(":{}}},")"
                + packet.getValue("pid").toString() + R"(":{"commands":{")"
                + packet.getList("commands").getDictionary(0).getValue("cid").toString() + R"(":{}}}}})",
            "application/json");
    });
    std::vector<Error> third;
    addUrgent(third);
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());
    setScript(nullptr);
    addUrgent(third);
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());

    auto packets = postedPackets();
    ASSERT_EQ(packets.size(), 3u);
    const AttrList& acks = packets[1].getList("acks");
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks.getValue(0).toString(), "p1");
    EXPECT_EQ(acks.getValue(1).toString(), "p2");
    EXPECT_FALSE(packets[2].contains("acks"));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(third.size(), 2u);
    EXPECT_EQ(queue->sentPacketCount(), 0u);
}

// A post that fails is posted again, same packet id and commands, and each callback runs
// once, after the answer that names it.
TEST_F(SimpleBackend, FailedPostsAreSentAgainWithoutLossOrDuplicates)
{
    struct Fault {
        const char* name;
        std::function<void()> arm;
        bool stopsQueue;
    };
    const std::vector<Fault> faults = {
        { "dropped", [this] { setBase(plainServer().rawUrl("")); }, false },
        { "past the time-out", [this] { stallMs = 2500; }, false },
        { "cut mid-body",
            [this] {
                setScript([](const AttrDictionary&, httplib::Response& response) {
                    response.set_content_provider(
                        100, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                            return offset == 0 && sink.write("{\"packets\"", 10) && false;
                        });
                });
            },
            false },
        { "server error",
            [this] { setScript([](const AttrDictionary&, httplib::Response& r) { r.status = 500; }); },
            true },
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        queue->reset();
        errors.clear();
        connectivity.clear();
        plainServer().clearRequests();
        setBase(plainServer().baseUrl());
        setScript(nullptr);
        queue->start();
        // Acknowledgements of an earlier answer travel with the failed packet and again
        // with its repeat.
        std::vector<Error> calls;
        const std::string cid = addUrgent(calls);
        fault.arm();
        queue->flush();
        ASSERT_TRUE(pumpUntilIdle());
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(queue->hasPacketInFlight());
        if (fault.stopsQueue) {
            EXPECT_EQ(errors.size(), 1u);
            EXPECT_TRUE(connectivity.empty());
            EXPECT_FALSE(queue->isRunning());
            queue->start();
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(connectivity, std::vector<bool> { false });
        }

        setBase(plainServer().baseUrl());
        setScript(nullptr);
        queue->send(false);
        ASSERT_TRUE(pumpUntilIdle());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FALSE(calls[0].isError());
        EXPECT_FALSE(queue->hasPacketInFlight());
        EXPECT_EQ(queue->sentPacketCount(), 0u);

        // Both posts reached a listener; every readable one carried packet 1 and the same
        // command (the raw listener that drops answers keeps the body as sent, compressed).
        EXPECT_EQ(plainServer().countRequests("/packet"), 2u);
        size_t readable = 0;
        for (const auto& request : plainServer().requests()) {
            AttrDictionary packet;
            JsonAttrParser parser;
            if (request.body.empty() || !parser.parse(request.body, packet))
                continue;
            ++readable;
            EXPECT_EQ(packet.getValue("pid").toInt(), 1);
            EXPECT_EQ(packet.getList("commands").getDictionary(0).getValue("cid").toString(), cid);
        }
        EXPECT_GE(readable, 1u);
        if (!fault.stopsQueue) {
            EXPECT_EQ(connectivity, (std::vector<bool> { false, true }));
        }
    }
}

TEST_F(SimpleBackend, PostWhilePostingSendsAgainAfterTheAnswer)
{
    queue->start();
    std::vector<Error> calls;
    addUrgent(calls);
    stallMs = 200;
    queue->flush();
    addUrgent(calls);
    queue->flush(); // a post is in progress: remembered
    ASSERT_TRUE(pumpUntilIdle());
    // The second send went out when the first answer was handled.
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(postedPackets().size(), 2u);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SimpleBackend, ResetDuringAPostDropsTheLateAnswer)
{
    queue->start();
    std::vector<Error> calls;
    addUrgent(calls);
    stallMs = 300;
    queue->flush();
    queue->reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    for (int i = 0; i < 20; ++i) {
        dispatcher->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(queue->sentPacketCount(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SimpleBackend, ClockMovedBackInTheBackground)
{
    queue->start();
    applicationDidEnterBackgroundSignal.emit();
    ASSERT_TRUE(pumpUntilIdle());
    clock -= 3600;
    applicationWillEnterForegroundSignal.emit();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, 5);
    EXPECT_EQ(errors[0].second.getMessage(), "Invalid clock time. Time changed in background.");
    EXPECT_FALSE(queue->isRunning());
}

TEST_F(SimpleBackend, WatchdogReportsTooLongWithoutAnAnswer)
{
    queue->setMaxTimeWithoutAnswer(60);
    setBase(plainServer().rawUrl(""));
    queue->start();
    std::vector<Error> calls;
    addUrgent(calls);
    queue->flush();
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(errors.empty());
    clock += 61;
    queue->send(false);
    ASSERT_TRUE(pumpUntilIdle());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, 4);
    EXPECT_EQ(errors[0].second.getMessage(), "Too much time passed without sync.");
}

TEST_F(SimpleBackend, PacketReadiness)
{
    Packet packet;
    EXPECT_TRUE(packet.isReady());
    packet.commands.push_back({ std::make_unique<PushEnabledCommand>("t", true), {} });
    EXPECT_TRUE(packet.isReady());
    packet.commands.push_back({ std::make_unique<EventCommand>("e", AttrDictionary()), {} });
    EXPECT_FALSE(packet.isReady());
}

} // namespace
