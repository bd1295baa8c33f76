#include "ostrel/avatars/AvatarsManager.h"

#include "../net/FakeHttpClient.h"

#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using ostrel::AvatarsManager;
using ostrel::Petition;

namespace {

ostrel::AttrDictionary json(const std::string& text)
{
    ostrel::AttrDictionary dictionary;
    EXPECT_TRUE(ostrel::JsonAttrParser().parse(text, dictionary)) << text;
    return dictionary;
}

const char* kConfig = R"({"user_avatars": {"user_avatars": [
    {"id": 5, "image": {"type": "local", "path": "Graphics/Avatars/a5.png"}},
    {"id": 9, "image": {"type": "remote", "url": "https://cdn/a9.png"}},
    {"id": 3, "image": {"type": "animated", "path": "a3"}}]}})";

constexpr int64_t kMe = 77;

// The global scheduler the manager's start uses, driven by hand; reset afterwards.
class Avatars : public ::testing::Test {
protected:
    void SetUp() override { ostrel::Scheduler::setGlobal(scheduler); }
    void TearDown() override
    {
        scheduler->shutdown();
        ostrel::Scheduler::setGlobal(nullptr);
    }

    std::unique_ptr<AvatarsManager> makeManager()
    {
        auto manager = std::make_unique<AvatarsManager>(http, "http://127.0.0.1:1", [] { return kMe; });
        manager->parseConfigData(json(kConfig));
        return manager;
    }

    std::shared_ptr<ostrel::Scheduler> scheduler = std::make_shared<ostrel::Scheduler>();
    std::shared_ptr<brimvale::test::FakeHttpClient> http = std::make_shared<brimvale::test::FakeHttpClient>();
};

} // namespace

TEST_F(Avatars, ValidateAndBatch)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getConfiguredAvatars().at(9).type, "remote");
    for (const auto& [stored, expected] :
        std::vector<std::pair<int32_t, int32_t>> { { 4, 3 }, { 5, 5 }, { 9, 9 }, { -1, -1 }, { 100, 3 } })
        EXPECT_EQ(manager->validateAvatarId(stored), expected) << stored;
    manager->parseUserData(json(R"({"avatarId": 4})"));
    EXPECT_EQ(manager->getOwnAvatar(), 3);
    manager->parseUserData(json("{}"));
    EXPECT_EQ(manager->getOwnAvatar(), -1);
    AvatarsManager empty(http, "", {});
    for (int32_t id : { -1, 0, 3, 5 })
        EXPECT_EQ(empty.validateAvatarId(id), -1) << id;

    // Two requests for one unknown user wait for one batch, sent on the 2 s step.
    manager->start();
    EXPECT_TRUE(manager->isStarted());
    std::vector<std::pair<int, int32_t>> answers;
    Petition first
        = manager->requestAvatar(1001, [&](Petition&, int32_t id) { answers.emplace_back(1, id); });
    Petition second
        = manager->requestAvatar(1001, [&](Petition&, int32_t id) { answers.emplace_back(2, id); });
    Petition other
        = manager->requestAvatar(1002, [&](Petition&, int32_t id) { answers.emplace_back(3, id); });
    EXPECT_TRUE(first.isPending());
    EXPECT_EQ(manager->waitingUserCount(), 2u);
    http->push(200, R"({"avatars": [{"user_id": 1001, "avatar_id": 9}, {"user_id": 1002, "avatar_id": 5}]})");
    scheduler->update(1.5f);
    EXPECT_TRUE(http->sentRequests().empty());
    scheduler->update(0.6f);
    ASSERT_EQ(http->sentRequests().size(), 1u);
    EXPECT_EQ(http->sentRequests()[0].getPath(), "/avatars");
    EXPECT_EQ(http->sentBodies()[0], R"({"user_ids":[1001,1002]})");
    EXPECT_EQ(answers, (std::vector<std::pair<int, int32_t>> { { 1, 9 }, { 2, 9 }, { 3, 5 } }));
    EXPECT_TRUE(first.isOver());
    EXPECT_TRUE(second.isOver());
    EXPECT_TRUE(other.isOver());
    EXPECT_EQ(manager->fetchingUserCount(), 0u);

    // Nothing waiting: the next step sends nothing.
    scheduler->update(2.1f);
    EXPECT_EQ(http->sentRequests().size(), 1u);
}

TEST_F(Avatars, KnownAvatarIsAnsweredAtOnce)
{
    auto manager = makeManager();
    manager->setOwnAvatar(5);
    bool calledBeforeReturn = false;
    Petition petition = manager->requestAvatar(kMe, [&](Petition& p, int32_t id) {
        EXPECT_EQ(id, 5);
        EXPECT_TRUE(p.isPending());
        calledBeforeReturn = true;
    });
    EXPECT_TRUE(calledBeforeReturn);
    EXPECT_TRUE(petition.isOver());
    EXPECT_FALSE(petition.hasError());
    EXPECT_EQ(manager->waitingUserCount(), 0u);
}

TEST_F(Avatars, BadAnswersStillAnswerEveryRequest)
{
    auto manager = makeManager();
    for (const char* body : { "not json", R"({"avatars": 3})", R"({"avatars": [{"user_id": 5}]})", "" }) {
        http->push(body[0] ? 200 : 500, body);
        std::vector<int32_t> answers;
        Petition petition = manager->requestAvatar(5, [&](Petition&, int32_t id) { answers.push_back(id); });
        manager->sendBatch();
        EXPECT_EQ(answers, (std::vector<int32_t> { -1 })) << body;
        EXPECT_TRUE(petition.isOver()) << body;
        EXPECT_EQ(manager->fetchingUserCount(), 0u);
    }
    // A user the answer leaves out is asked again later (nothing was cached).
    http->push(200, R"({"avatars": [{"user_id": 5, "avatar_id": 3}]})");
    int32_t answered = 0;
    manager->requestAvatar(5, [&](Petition&, int32_t id) { answered = id; });
    manager->sendBatch();
    EXPECT_EQ(answered, 3);
}

TEST_F(Avatars, RequestWhileFetchingJoinsTheBatchInFlight)
{
    auto manager = makeManager();
    http->holdNextExchange();
    std::vector<int32_t> answers;
    manager->requestAvatar(42, [&](Petition&, int32_t id) { answers.push_back(id); });
    std::thread batch([&] { manager->sendBatch(); });
    http->waitUntilOnWire();
    Petition late = manager->requestAvatar(42, [&](Petition&, int32_t id) { answers.push_back(id + 100); });
    Petition cancelled = manager->requestAvatar(42, [&](Petition&, int32_t) { answers.push_back(-99); });
    cancelled.cancel();
    EXPECT_EQ(manager->waitingUserCount(), 0u);
    EXPECT_EQ(manager->fetchingUserCount(), 1u);
    http->push(200, R"({"avatars": [{"user_id": 42, "avatar_id": 9}]})");
    http->release();
    batch.join();
    EXPECT_EQ(answers, (std::vector<int32_t> { 9, 109 }));
    EXPECT_TRUE(late.isOver());
}

TEST_F(Avatars, DestroyingCancelsWaitingRequests)
{
    auto manager = makeManager();
    manager->start();
    bool called = false;
    Petition petition = manager->requestAvatar(8, [&](Petition&, int32_t) { called = true; });
    manager.reset();
    EXPECT_TRUE(petition.isCancelled());
    EXPECT_FALSE(called);
    scheduler->update(3.0f);
    EXPECT_TRUE(http->sentRequests().empty());
}

TEST_F(Avatars, RenameUsesTheRemoteCall)
{
    std::string procedure;
    ostrel::AttrDictionary sent;
    auto rpc = [&](const std::string& name, ostrel::AttrDictionary arguments,
                   AvatarsManager::RpcCallback callback) {
        procedure = name;
        sent = std::move(arguments);
        Petition petition;
        callback(petition, ostrel::AttrList(), ostrel::AttrDictionary());
        petition.finish();
        return petition;
    };
    bool answered = false;
    Petition petition = AvatarsManager::setNameAndAvatar(rpc, "Rin", 5,
        [&](Petition, const ostrel::AttrList&, const ostrel::AttrDictionary&) { answered = true; });
    EXPECT_EQ(procedure, "user.set_name_and_avatar");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.getValue("user_name").getString(), "Rin");
    EXPECT_EQ(sent.getValue("avatar_id").toInt(), 5);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(petition.isOver());
}
