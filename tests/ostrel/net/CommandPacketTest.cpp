#include "FakeHttpClient.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/gamefeatures/CommandFraternityEventSendGift.h"
#include "ostrel/gamefeatures/CommandPopupViewingData.h"
#include "ostrel/gamefeatures/CommandSpeedUpCollectWithVideoAd.h"
#include "ostrel/net/CommandQueue.h"
#include "ostrel/net/CustomCommand.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using brimvale::test::FakeHttpClient;
using ostrel::AttrDictionary;
using ostrel::Command;
using ostrel::CommandQueue;
using ostrel::CommandQueueError;
using ostrel::CustomCommand;

// A command that records what its answer item did to it.
class RecordingCommand : public CustomCommand {
public:
    RecordingCommand(
        const std::string& name, bool urgent = false, bool bypassesHold = false, int64_t time = 0)
        : CustomCommand(name, urgent, bypassesHold)
    {
        setTime(time);
    }
};

AttrDictionary parseObject(const std::string& json)
{
    AttrDictionary dictionary;
    ostrel::JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(json, dictionary)) << parser.getError() << " in " << json;
    return dictionary;
}

// A queue on a real one-thread dispatcher with a 10-second tick (so only flush, urgent
// adds and update() make it send), a fake client and a fixed clock.
struct QueueFixture {
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<ostrel::ThreadDispatcher> worker
        = std::make_shared<ostrel::ThreadDispatcher>("CommandManagerThreadDispatcher", 10, 1);
    std::shared_ptr<ostrel::CommandReceiver> receiver = std::make_shared<ostrel::CommandReceiver>();
    std::shared_ptr<ostrel::KLDispatcher> mainThread = ostrel::KLDispatcher::create();
    std::unique_ptr<CommandQueue> queue;

    std::mutex mutex;
    std::condition_variable cv;
    int packets = 0;
    std::vector<bool> results;
    std::vector<CommandQueueError> errors;
    std::vector<std::string> executed;

    QueueFixture()
    {
        queue = std::make_unique<CommandQueue>(http, worker, receiver, mainThread);
        queue->setClock([] { return int64_t { 900 }; });
        queue->setErrorCallback([this](const CommandQueueError& error) {
            std::lock_guard lock(mutex);
            CommandQueueError copy = error;
            copy.response = nullptr;
            copy.command = nullptr;
            copy.item = nullptr;
            errors.push_back(copy);
        });
        queue->setPacketCallback([this](bool ok, unsigned) {
            std::lock_guard lock(mutex);
            ++packets;
            results.push_back(ok);
            cv.notify_all();
        });
        receiver->registerCallback("gift.received", [this](const ostrel::STCCommand& c) {
            std::lock_guard lock(mutex);
            executed.push_back(c.getId());
        });
        queue->start();
        settle();
    }

    // Waits until the worker sleeps with no wake-up pending (a worker also runs once
    // when it starts), so that each send() below makes exactly one run.
    void settle()
    {
        while (!worker->isIdle())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ~QueueFixture() { queue->shutdown(); }

    // Wakes the sender (flush lifts hold mode) and waits for its packet callback.
    void send(bool flush = true)
    {
        settle();
        int before;
        {
            std::lock_guard lock(mutex);
            before = packets;
        }
        if (flush)
            queue->flush();
        else
            worker->update();
        std::unique_lock lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return packets > before; }));
    }

    std::string lastBody()
    {
        auto bodies = http->sentBodies();
        return bodies.empty() ? std::string() : bodies.back();
    }
    AttrDictionary lastPacket() { return parseObject(lastBody()); }

    std::vector<int> errorKinds()
    {
        std::lock_guard lock(mutex);
        std::vector<int> kinds;
        for (const auto& e : errors)
            kinds.push_back(e.kind);
        return kinds;
    }
};

std::string items(const std::vector<std::pair<std::string, int>>& answered)
{
    std::string out = "[";
    for (size_t i = 0; i < answered.size(); ++i) {
        if (i)
            out += ",";
        out += R"({"cmd":")" + answered[i].first + R"(","number":)" + std::to_string(answered[i].second)
            + "}";
    }
    return out + "]";
}

TEST(CommandPacket, PacketIsByteExact)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("warm_up"));
    f.http->push(200, R"({"response":[{"cmd":"warm_up","number":11}]})");
    f.send();
    ASSERT_EQ(f.queue->getNextNumber(), 12);

    auto collect = std::make_unique<Command>("collect_farm", false, false);
    collect->getArgs().push(int32_t { 35 });
    collect->setTime(890);
    f.queue->add(std::move(collect));
    f.http->push(200, R"({"response":[{"cmd":"collect_farm","number":12}]})");
    f.send();
    EXPECT_EQ(f.lastBody(),
        R"({"first_number":12,"ts":900,"commands":[{"cmd":"collect_farm","urgent":false,"args":[35],"model":{},"number":12,"time":890}]})");
    EXPECT_EQ(f.http->sentRequests().back().getHeader("Accept"), "application/json");
    EXPECT_EQ(f.queue->getNextNumber(), 13);
    EXPECT_TRUE(f.errorKinds().empty());
}

TEST(CommandPacket, NumberingAcrossPackets)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.http->push(200, R"({"response":[{"cmd":"a","number":6}]})");
    f.send();
    for (const char* name : { "x", "y", "z" })
        f.queue->add(std::make_unique<RecordingCommand>(name));
    f.http->push(200, R"({"response":)" + items({ { "x", 7 }, { "y", 8 }, { "z", 9 } }) + "}");
    f.send();
    AttrDictionary packet = f.lastPacket();
    EXPECT_EQ(packet.getValue("first_number").toInt(), 7);
    const auto& commands = packet.getList("commands");
    ASSERT_EQ(commands.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(commands.getDictionary(i).getValue("number").toInt(), 7 + i);
    EXPECT_EQ(f.queue->getNextNumber(), 10);

    // Stamping: a command without time gets the queue clock.
    auto stamped = std::make_unique<RecordingCommand>("s");
    Command* raw = stamped.get();
    f.queue->add(std::move(stamped));
    EXPECT_EQ(raw->getTime(), 900);
}

// The decisive table: one answer per row, two commands per packet.
TEST(CommandPacket, AnswerTable)
{
    struct Row {
        const char* label;
        uint16_t status;
        std::string body;
        int kind; // -1: no error
        bool requeued;
        int nextNumber;
        std::vector<std::string> acks;
        std::string message = "";
    };
    const std::string ok2 = items({ { "collect_farm", 1 }, { "sell_dragon", 2 } });
    const std::vector<Row> rows = {
        { "success with pushes", 200,
            R"({"response":)" + ok2
                + R"(,"push":{"commands":[{"cid":"c1","cmd":"gift.received","ts":5,"args":{}},{"cid":"c2","cmd":"gift.received","ts":6,"args":{}}]}})",
            -1, false, 3, { "c1", "c2" } },
        { "http 500", 500, "oops", 0, true, 1, {} },
        { "unreachable 503", 503, "", 0, true, 1, {} },
        { "not json", 200, "<html>busy</html>", 1, true, 1, {}, "<html>busy</html>" },
        { "json but not an object", 200, "[1,2]", 1, true, 1, {} },
        { "truncated json", 200, R"({"response":[)", 1, true, 1, {} },
        { "server error text", 200, R"({"error":"Game is under maintenance."})", 2, true, 1, {},
            "Game is under maintenance." },
        { "server error object", 200, R"({"error":{"code":3}})", 2, true, 1, {} },
        { "null error is no error", 200, R"({"error":null,"response":)" + ok2 + "}", -1, false, 3, {} },
        { "empty error is no error", 200, R"({"error":"","response":)" + ok2 + "}", -1, false, 3, {} },
        { "too few items", 200, R"({"response":)" + items({ { "collect_farm", 1 } }) + "}", 3, false, 1, {},
            "Response json amount does not match commands amount." },
        { "response missing", 200, R"({"state":{}})", 3, false, 1, {} },
        { "response is an object", 200, R"({"response":{"a":1,"b":2}})", 3, false, 1, {} },
        { "mismatched cmd", 200,
            R"({"response":)" + items({ { "sell_dragon", 1 }, { "sell_dragon", 2 } }) + "}", 4, false, 1, {},
            "Response id sell_dragon does not match command id collect_farm" },
        { "item without cmd", 200, R"({"response":[{"number":1},{"cmd":"sell_dragon","number":2}]})", 4,
            false, 1, {} },
        { "item without number", 200,
            R"({"response":[{"cmd":"collect_farm"},{"cmd":"sell_dragon","number":2}]})", 4, false, 1, {} },
        { "item not an object", 200, R"({"response":[7,{"cmd":"sell_dragon","number":2}]})", 4, false, 1,
            {} },
        { "second item fails", 200,
            R"({"response":[{"cmd":"collect_farm","number":1},{"cmd":"sell_dragon","number":2,"error":"no gold"}]})",
            4, false, 2, {}, "no gold" },
        { "bad pushes are skipped, unknown names acknowledged", 200,
            R"({"response":)" + ok2
                + R"(,"push":{"commands":[{"cmd":"gift.received"},{"cid":"c9"},{"cid":"c10","cmd":"nobody.listens"},5]}})",
            -1, false, 3, { "c9", "c10" } },
        { "push not an object", 200, R"({"response":)" + ok2 + R"(,"push":[1]})", -1, false, 3, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SCOPED_TRACE(row.body);
        QueueFixture f;
        int responses = 0, failures = 0;
        std::vector<ostrel::Petition> keep;
        for (const char* name : { "collect_farm", "sell_dragon" }) {
            auto command = std::make_unique<RecordingCommand>(name);
            keep.push_back(command->setCallbacks([&](const AttrDictionary&) { ++responses; },
                [&](const AttrDictionary&, const std::string&) { ++failures; }));
            f.queue->add(std::move(command));
        }
        f.http->push(row.status, row.body);
        f.send();

        const auto kinds = f.errorKinds();
        if (row.kind < 0) {
            EXPECT_TRUE(kinds.empty());
            EXPECT_EQ(responses, 2);
            EXPECT_TRUE(f.results.at(0));
        } else {
            ASSERT_EQ(kinds.size(), 1u);
            EXPECT_EQ(kinds[0], row.kind);
            EXPECT_FALSE(f.results.at(0));
            if (!row.message.empty()) {
                EXPECT_EQ(f.errors[0].message, row.message);
            }
        }
        if (row.kind == 3) {
            EXPECT_EQ(responses + failures, 0); // nothing delivered from a malformed answer
        }
        if (row.kind == 4) {
            EXPECT_EQ(failures, 1); // the failing command heard of it; later items were not delivered
        }
        EXPECT_EQ(f.queue->hasPending(), row.requeued);
        EXPECT_EQ(f.queue->getNextNumber(), row.nextNumber);
        EXPECT_EQ(f.queue->getPendingAcks(), row.acks);
        EXPECT_EQ(f.queue->getInFlightCount(), 0);
    }
}

TEST(CommandPacket, RequeuedCommandsGoFirstWithTheSameNumbers)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.queue->add(std::make_unique<RecordingCommand>("b"));
    f.http->push(500, "");
    f.send();
    EXPECT_FALSE(f.queue->isConnected() == false); // 500 is not a lost connection
    f.queue->add(std::make_unique<RecordingCommand>("c"));
    f.http->push(200, R"({"response":)" + items({ { "a", 1 }, { "b", 2 }, { "c", 3 } }) + "}");
    f.send();
    AttrDictionary packet = f.lastPacket();
    EXPECT_EQ(packet.getValue("first_number").toInt(), 1);
    const auto& commands = packet.getList("commands");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands.getDictionary(0).getValue("cmd").toString(), "a");
    EXPECT_EQ(commands.getDictionary(1).getValue("cmd").toString(), "b");
    EXPECT_EQ(commands.getDictionary(2).getValue("cmd").toString(), "c");
    EXPECT_FALSE(f.queue->hasPending());
    EXPECT_EQ(f.queue->getNextNumber(), 4);
}

TEST(CommandPacket, AcksRideUntilAPacketCarryingThemSucceeds)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.http->push(200,
        R"({"response":)" + items({ { "a", 1 } })
            + R"(,"push":{"commands":[{"cid":"c1","cmd":"gift.received","ts":1,"args":{}},{"cid":"c2","cmd":"gift.received","ts":2,"args":{}}]}})");
    f.send();
    EXPECT_EQ(f.executed, (std::vector<std::string> { "c1", "c2" }));
    EXPECT_FALSE(f.lastPacket().contains("acks"));

    f.queue->add(std::make_unique<RecordingCommand>("b"));
    f.http->push(500, "");
    f.send();
    EXPECT_EQ(f.lastPacket().getList("acks").getValue(1).toString(), "c2");
    EXPECT_EQ(f.queue->getPendingAcks().size(), 2u); // failed: still pending

    f.http->push(200, R"({"response":)" + items({ { "b", 2 } }) + "}");
    f.send();
    const AttrDictionary carried = f.lastPacket();
    const auto& acks = carried.getList("acks");
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks.getValue(0).toString(), "c1");
    EXPECT_TRUE(f.queue->getPendingAcks().empty());

    f.queue->add(std::make_unique<RecordingCommand>("c"));
    f.http->push(200, R"({"response":)" + items({ { "c", 3 } }) + "}");
    f.send();
    EXPECT_FALSE(f.lastPacket().contains("acks"));
}

TEST(CommandPacket, HoldModeSendsOnlyCommandsThatBypassIt)
{
    QueueFixture f;
    f.queue->setHolding(true);
    f.queue->add(std::make_unique<RecordingCommand>("A", false, true));
    f.queue->add(std::make_unique<RecordingCommand>("B"));
    f.queue->add(std::make_unique<RecordingCommand>("C", false, true));
    f.http->push(200,
        R"({"response":)" + items({ { "A", 1 }, { "C", 2 } })
            + R"(,"push":{"commands":[{"cid":"k","cmd":"gift.received"}]}})");
    f.send(false);
    const AttrDictionary held = f.lastPacket();
    const auto& commands = held.getList("commands");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands.getDictionary(0).getValue("cmd").toString(), "A");
    EXPECT_EQ(commands.getDictionary(1).getValue("cmd").toString(), "C");
    EXPECT_TRUE(f.queue->hasPending()); // B waits

    // Only B (held) and an ack are pending: a packet carrying just the ack goes out.
    f.http->push(200, R"({"response":[]})");
    f.send(false);
    AttrDictionary acksOnly = f.lastPacket();
    EXPECT_FALSE(acksOnly.contains("commands"));
    EXPECT_EQ(acksOnly.getList("acks").getValue(0).toString(), "k");
    EXPECT_TRUE(f.queue->getPendingAcks().empty());
    EXPECT_TRUE(f.queue->hasPending());

    // A flush sends everything, hold mode or not.
    f.http->push(200, R"({"response":)" + items({ { "B", 3 } }) + "}");
    f.send(true);
    EXPECT_FALSE(f.queue->hasPending());
    EXPECT_TRUE(f.errorKinds().empty());
}

TEST(CommandPacket, UrgentCommandWakesTheSender)
{
    QueueFixture f;
    f.http->push(200, R"({"response":)" + items({ { "u", 1 } }) + "}");
    int before = f.packets;
    EXPECT_TRUE(f.queue->add(std::make_unique<RecordingCommand>("u", true)));
    std::unique_lock lock(f.mutex);
    EXPECT_TRUE(f.cv.wait_for(lock, std::chrono::seconds(5), [&] { return f.packets > before; }));
}

TEST(CommandPacket, ResetDuringASendDropsTheFailingPacket)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.http->holdNextExchange();
    f.http->push(503, "");
    f.queue->flush();
    f.http->waitUntilOnWire();
    f.queue->reset(true);
    f.queue->add(std::make_unique<RecordingCommand>("fresh"));
    f.queue->start();
    int before;
    {
        std::lock_guard lock(f.mutex);
        before = f.packets;
    }
    f.http->release();
    {
        std::unique_lock lock(f.mutex);
        ASSERT_TRUE(f.cv.wait_for(lock, std::chrono::seconds(5), [&] { return f.packets > before; }));
    }
    f.http->push(200, R"({"response":)" + items({ { "fresh", 1 } }) + "}");
    f.send();
    AttrDictionary packet = f.lastPacket();
    EXPECT_EQ(packet.getValue("first_number").toInt(), 1);
    ASSERT_EQ(packet.getList("commands").size(), 1u); // "a" was not put back
    EXPECT_EQ(packet.getList("commands").getDictionary(0).getValue("cmd").toString(), "fresh");
}

TEST(CommandPacket, CustomCommandWhoseIssuerIsGoneCallsNothing)
{
    QueueFixture f;
    int calls = 0;
    {
        auto command = std::make_unique<RecordingCommand>("collect_farm");
        ostrel::ScopedPetition issuer = command->setCallbacks([&](const AttrDictionary&) { ++calls; },
            [&](const AttrDictionary&, const std::string&) { ++calls; });
        f.queue->add(std::move(command));
    } // the issuer is destroyed before the answer
    f.http->push(200, R"({"response":)" + items({ { "sell_dragon", 1 } }) + "}");
    f.send();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.errorKinds(), (std::vector<int> { 4 })); // the queue still sees the error
}

TEST(CommandPacket, MainThreadDeliveryRunsItemsOnTheUpdatingThread)
{
    QueueFixture f;
    f.queue->setMainThreadDelivery(true);
    std::thread::id ranOn;
    auto command = std::make_unique<RecordingCommand>("a");
    ostrel::ScopedPetition issuer
        = command->setCallbacks([&](const AttrDictionary&) { ranOn = std::this_thread::get_id(); }, nullptr);
    f.queue->add(std::move(command));
    f.http->push(200, R"({"response":)" + items({ { "a", 1 } }) + "}");
    f.queue->flush();
    // Play the frame loop until the packet is through.
    for (int i = 0; i < 5000; ++i) {
        f.mainThread->update();
        std::lock_guard lock(f.mutex);
        if (f.packets > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(f.packets, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Shutting down on the main thread while the sender waits for it must not deadlock.
    f.queue->add(std::make_unique<RecordingCommand>("b"));
    f.http->push(200, R"({"response":)" + items({ { "b", 2 } }) + "}");
    f.queue->flush();
    while (f.http->sentBodies().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    f.queue->shutdown(); // returns: the sender gives the main-thread wait up
    EXPECT_TRUE(f.worker->isShutdown());
    f.mainThread->update(); // the abandoned delivery does not touch freed memory
}

TEST(CommandPacket, OutOfSyncAfterTooLongWithoutConnection)
{
    QueueFixture f;
    int64_t clock = 1000;
    f.queue->setClock([&] { return clock; });
    f.queue->setMaxSecondsWithoutConnection(30);
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.http->push(503, "");
    f.send();
    EXPECT_FALSE(f.queue->isConnected());
    clock = 1031;
    f.http->push(477, "");
    f.send();
    EXPECT_EQ(f.errorKinds(), (std::vector<int> { 0, 0, 5 }));
    EXPECT_EQ(f.errors.back().message, "Too much time passed without connection.");
}

TEST(CommandPacket, ShutdownRefusesCommandsAndStopsTheDispatcher)
{
    QueueFixture f;
    f.queue->add(std::make_unique<RecordingCommand>("a"));
    f.queue->shutdown();
    EXPECT_FALSE(f.queue->hasPending());
    EXPECT_FALSE(f.queue->add(std::make_unique<RecordingCommand>("b", true)));
    EXPECT_FALSE(f.queue->hasPending());
    EXPECT_TRUE(f.worker->dispatch([] {}).hasError());
}

TEST(CommandPacket, GameCommandsWireNames)
{
    struct Case {
        std::unique_ptr<Command> command;
        const char* json;
    };
    Case cases[] = {
        { FraternityEventCommands::sendFraternityEventSendGift(true, 3),
            R"({"cmd":"fraternity_event_send_gift","urgent":false,"time":0,"args":[true,3],"model":{}})" },
        { std::make_unique<CommandPopupViewingData>("offer_popup", 2),
            R"({"cmd":"update_popup_viewing_data","urgent":false,"time":0,"args":["offer_popup",2],"model":{}})" },
        { std::make_unique<CommandSpeedUpCollectWithVideoAd>(77),
            R"({"cmd":"speed_collect_with_video_ads","urgent":false,"time":0,"args":[77],"model":{}})" },
    };
    for (auto& c : cases) {
        AttrDictionary written;
        c.command->writeAttributes(written);
        std::string json;
        ostrel::JsonAttrSerializer().serialize(written, json);
        EXPECT_EQ(json, c.json);
        EXPECT_FALSE(c.command->isUrgent());
        EXPECT_FALSE(c.command->bypassesHold());
    }
}

} // namespace
