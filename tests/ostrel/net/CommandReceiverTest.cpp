#include "ostrel/net/CommandReceiver.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

namespace {

ostrel::AttrDictionary parse(const std::string& json)
{
    ostrel::AttrDictionary dictionary;
    ostrel::JsonAttrParser parser;
    EXPECT_TRUE(parser.parse(json, dictionary)) << parser.getError();
    return dictionary;
}

TEST(CommandReceiver, RunsRegisteredCommandsAndHandsBackTheirId)
{
    ostrel::CommandReceiver receiver;
    int runs = 0;
    std::string seenId, seenGift;
    int64_t seenTs = 0;
    receiver.registerCallback("messages.new", [&](const ostrel::STCCommand& command) {
        ++runs;
        seenId = command.getId();
        seenTs = command.getTs();
        seenGift = command.getArgs().getValue("gift").toString();
    });

    std::string id;
    EXPECT_TRUE(receiver.execute(
        parse(R"({"cid":"c-1","cmd":"messages.new","ts":1700000000123,"args":{"gift":"egg"}})"), id));
    EXPECT_EQ(id, "c-1");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenId, "c-1");
    EXPECT_EQ(seenTs, 1700000000123);
    EXPECT_EQ(seenGift, "egg");

    // Unknown or missing names run nothing but still yield the id to acknowledge.
    EXPECT_FALSE(receiver.execute(parse(R"({"cid":"c-2","cmd":"nobody.listens"})"), id));
    EXPECT_EQ(id, "c-2");
    EXPECT_FALSE(receiver.execute(parse(R"({"cid":"c-3"})"), id));
    EXPECT_EQ(id, "c-3");
    EXPECT_TRUE(receiver.execute(parse(R"({"cmd":"messages.new","args":[1]})"), id));
    EXPECT_EQ(id, ""); // a missing cid gives an empty id
    EXPECT_EQ(runs, 2); // args that are not an object read as an empty dictionary
}

TEST(CommandReceiver, EmptyCallbackIsGuardedAndRegistrationReplaces)
{
    ostrel::CommandReceiver receiver;
    receiver.registerCallback("x", nullptr);
    std::string id;
    EXPECT_TRUE(receiver.execute(parse(R"({"cid":"1","cmd":"x"})"), id)); // logged, no crash
    int second = 0;
    receiver.registerCallback("x", [&](const ostrel::STCCommand&) { ++second; });
    EXPECT_TRUE(receiver.execute(parse(R"({"cid":"2","cmd":"x"})"), id));
    EXPECT_EQ(second, 1);
}

} // namespace
