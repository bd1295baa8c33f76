#include "ostrel/simplebackend/MessageCenter.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/simplebackend/PushStateSender.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ostrel;
using namespace ostrel::simplebackend;

// Keeps what is added, as the real queue's pending packet would.
class RecordingQueue : public ICommandQueue {
public:
    void requestSync() override { }
    void flush() override { }
    void sync(CommandCallback) override { }
    void markUrgent() override { }
    std::string add(std::unique_ptr<Command> command, CommandCallback callback) override
    {
        commands.push_back(std::move(command));
        callbacks.push_back(std::move(callback));
        return commands.back()->getId();
    }
    std::vector<std::unique_ptr<Command>> commands;
    std::vector<CommandCallback> callbacks;
};

std::string messageId(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n + 1);
    return text;
}

AttrDictionary pushedMessages(int from, int to)
{
    std::string json = R"({"cid":"c)" + std::to_string(from) + R"(","cmd":"messages.new","args":{"msgs":[)";
    for (int i = from; i < to; ++i) {
        if (i > from)
            json += ",";
        json += R"({"id":")" + messageId(i)
            + R"(","type":"gift","origin":{"id":"o","type":"team","name":"Ember","icon":"i.png"},"creation_ts":)"
            + std::to_string(1000 + i) + R"(,"read":false,"params":{"amount":)" + std::to_string(i) + "}}";
    }
    json += "]}}";
    AttrDictionary command;
    JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(json, command)) << parser.getError();
    return command;
}

TEST(MessageCenter, NewMessagesAreKeptOnceAndConfirmedTogether)
{
    auto queue = std::make_shared<RecordingQueue>();
    auto receiver = std::make_shared<CommandReceiver>();
    auto center = std::make_shared<MessageCenter>();
    center->setup(queue, receiver);
    int listenerCalls = 0;
    center->setListener([&] { ++listenerCalls; });

    std::string id;
    ASSERT_TRUE(receiver->execute(pushedMessages(0, 3), id));
    ASSERT_EQ(center->getMessages().size(), 3u);
    queue->commands.clear();
    listenerCalls = 0;

    // Ten elements, three of them known.
    ASSERT_TRUE(receiver->execute(pushedMessages(0, 10), id));
    ASSERT_EQ(center->getMessages().size(), 10u);
    EXPECT_EQ(listenerCalls, 1);
    ASSERT_EQ(queue->commands.size(), 1u);
    const Command& confirm = *queue->commands[0];
    EXPECT_EQ(confirm.getName(), "messages.received");
    EXPECT_FALSE(confirm.isUrgent());
    const AttrList& ids = confirm.getArgs()->getList("ids");
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids.getValue(0).toString(), messageId(3));
    EXPECT_EQ(ids.getValue(6).toString(), messageId(9));

    const InboxMessage& last = center->getMessages().back();
    EXPECT_EQ(last.type, "gift");
    EXPECT_EQ(last.origin.name, "Ember");
    EXPECT_EQ(last.creationTs, 1009);
    EXPECT_EQ(last.params.getValue("amount").toInt(), 9);

    // Nothing new: no confirmation, no listener call; unreadable entries are skipped.
    AttrDictionary odd;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(R"({"msgs":[{"id":"not-a-uuid"},7,{"type":"x"}]})", odd));
    center->onMessagesNew(odd);
    center->onMessagesNew(AttrDictionary());
    EXPECT_EQ(queue->commands.size(), 1u);
    EXPECT_EQ(listenerCalls, 1);

    center->reset();
    EXPECT_TRUE(center->getMessages().empty());
    center->shutdown();
}

TEST(MessageCenter, PushStateReportsThroughTheQueue)
{
    auto queue = std::make_shared<RecordingQueue>();
    PushStateSender sender(queue);

    std::optional<Error> result;
    sender.send("", "", true, [&](const Error& error) { result = error; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->isError());
    EXPECT_TRUE(queue->commands.empty());

    result.reset();
    sender.send("tok", "", false, [&](const Error& error) { result = error; });
    ASSERT_EQ(queue->commands.size(), 1u);
    EXPECT_EQ(queue->commands[0]->getName(), "push_enabled");
    EXPECT_TRUE(queue->commands[0]->isUrgent());
    EXPECT_EQ(queue->commands[0]->getArgs()->getValue("token").toString(), "tok");
    EXPECT_FALSE(queue->commands[0]->getArgs()->getValue("enabled").toBool());
    EXPECT_FALSE(result.has_value());
    queue->callbacks[0](Error("down", 3, "CommandQueue"), Attr::sharedEmptyDictionary());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->getCode(), 3);

    sender.shutdown();
    result.reset();
    sender.send("", "", true, [&](const Error& error) { result = error; });
    EXPECT_FALSE(result.has_value());
}

} // namespace
