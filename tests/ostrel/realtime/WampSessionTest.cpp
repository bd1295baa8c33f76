// The WAMP session frame by frame over a connection that records what the session
// writes: router frames in, client effects and exact outgoing frames checked.
#include "ostrel/realtime/INetworkConnection.h"
#include "ostrel/realtime/WAMPNetworkConnection.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Error.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

class RecordingConnection : public INetworkConnection {
public:
    void connect() override { }
    void close() override { }
    void send(const Attr& message) override
    {
        std::string text;
        JsonAttrSerializer().serialize(message, text);
        frames.push_back(text);
    }
    std::string url() const override { return "ws://recording"; }

    std::vector<std::string> frames;
};

std::unique_ptr<Attr> parse(const std::string& text)
{
    auto list = std::make_unique<AttrList>();
    if (JsonAttrParser().parse(text, *list))
        return list;
    auto dictionary = std::make_unique<AttrDictionary>();
    if (JsonAttrParser().parse(text, *dictionary))
        return dictionary;
    return std::make_unique<AttrList>();
}

struct Effects {
    int joins = 0;
    Error joinError;
    std::string joinDetails;
    int leaves = 0;
    Error leaveError;
    std::string leaveReason;
};

class WampSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.setJoinCallback([this](Petition petition, const AttrDictionary& details) {
            ++effects.joins;
            effects.joinError = petition.getError();
            std::string text;
            JsonAttrSerializer().serialize(details, text);
            effects.joinDetails = text;
        });
        session.setLeaveCallback([this](Petition petition, const std::string& reason) {
            ++effects.leaves;
            effects.leaveError = petition.getError();
            effects.leaveReason = reason;
        });
    }

    void feed(const std::string& text) { session.onMessage(*parse(text)); }

    void joinSession()
    {
        session.join("", AttrDictionary());
        feed(R"([2,77,{"roles":{}}])");
        ASSERT_TRUE(session.isJoined());
        connection->frames.clear();
    }

    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
    WAMPNetworkConnection session { connection };
    Effects effects;
};

struct CallOutcome {
    int calls = 0;
    Error error;
    std::string arguments;
    std::string argumentsKw;
};

WAMPNetworkConnection::CallCallback recordCall(CallOutcome& outcome)
{
    return [&outcome](Petition petition, const AttrList& arguments, const AttrDictionary& argumentsKw) {
        ++outcome.calls;
        outcome.error = petition.getError();
        JsonAttrSerializer().serialize(arguments, outcome.arguments);
        JsonAttrSerializer().serialize(argumentsKw, outcome.argumentsKw);
    };
}

TEST_F(WampSession, JoinSendsHelloWithRolesAndExtraDetails)
{
    AttrDictionary extra;
    extra.setLong("user_id", int64_t { 42 });
    extra.setString("security_token", "tok");
    Petition petition = session.join("", extra);
    ASSERT_EQ(connection->frames.size(), 1u);
    EXPECT_EQ(connection->frames[0],
        R"([1,"",{"roles":{"publisher":{},"subscriber":{},"caller":{}},"user_id":42,"security_token":"tok"}])");
    EXPECT_TRUE(session.isJoining());

    // A second join while joining fails at once and sends nothing.
    Petition second = session.join("", extra);
    EXPECT_TRUE(second.isOver());
    EXPECT_EQ(second.getError(), Error("Another JOIN already on progress", 1002, "protocol_error"));
    EXPECT_EQ(connection->frames.size(), 1u);
    EXPECT_EQ(effects.joins, 1);

    feed(R"([2,77,{"services":{"a":1}}])");
    EXPECT_TRUE(session.isJoined());
    EXPECT_EQ(session.getSessionId(), 77);
    EXPECT_EQ(effects.joins, 2);
    EXPECT_FALSE(effects.joinError);
    EXPECT_EQ(effects.joinDetails, R"({"services":{"a":1}})");
    EXPECT_TRUE(petition.isOver());
    EXPECT_FALSE(petition.hasError());
}

TEST_F(WampSession, AbortFromClientAndFromRouter)
{
    EXPECT_FALSE(session.abortJoin());
    EXPECT_TRUE(connection->frames.empty());

    Petition first = session.join("", AttrDictionary());
    EXPECT_TRUE(session.abortJoin());
    EXPECT_EQ(connection->frames.back(), R"([3,{},""])");
    EXPECT_EQ(first.getError(), Error("Joining aborted by client", 1004, "protocol_error"));
    EXPECT_TRUE(first.isOver());

    Petition second = session.join("", AttrDictionary());
    feed(R"([3,{},"wamp.error.not_authorized"])");
    EXPECT_EQ(second.getError(), Error("wamp.error.not_authorized", 1004, "protocol_error"));
    EXPECT_FALSE(session.isJoined());
    EXPECT_FALSE(session.isJoining());
    EXPECT_EQ(effects.joins, 2);
}

// Router frame in, outcome of one call made with test.echo out.
TEST_F(WampSession, MessageTable)
{
    // Without a session a call fails at once.
    CallOutcome early;
    Petition none = session.call("test.echo", AttrList(), AttrDictionary(), recordCall(early));
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(early.error, Error("No current session", 1001, "no_session_error"));
    EXPECT_EQ(early.arguments, "[]");
    EXPECT_EQ(early.argumentsKw, "{}");
    EXPECT_TRUE(connection->frames.empty());

    struct Row {
        const char* answer; // %ID% stands for the request id
        int calls;
        int32_t code;
        const char* message;
        const char* domain;
        const char* arguments;
        const char* argumentsKw;
    };
    const Row rows[] = {
        { "[50,%ID%,{}]", 1, 0, "", "", "[]", "{}" },
        { "[50,%ID%,{},[1,2]]", 1, 0, "", "", "[1,2]", "{}" },
        { R"([50,%ID%,{},[1],{"k":"v"}])", 1, 0, "", "", "[1]", R"({"k":"v"})" },
        { R"([8,48,%ID%,{"code":1010,"message":"x"},"wamp.error.x"])", 1, 1010, "x", "protocol_error", "[]",
            "{}" },
        { R"([8,48,%ID%,{},"wamp.error.x",["a"]])", 1, 1005, "", "protocol_error", R"(["a"])", "{}" },
        { R"([8,48,%ID%,{"code":"7"},"wamp.error.x"])", 1, 1005, "", "protocol_error", "[]", "{}" },
        // Malformed answers leave the call pending.
        { "[50,%ID%,[]]", 0, 0, "", "", "", "" },
        { "[50,%ID%,{},{}]", 0, 0, "", "", "", "" },
        { "[50,%ID%,{},[],[]]", 0, 0, "", "", "", "" },
        { "[50,%ID%,{},[],{},1]", 0, 0, "", "", "", "" },
        { "[50,[1],{}]", 0, 0, "", "", "", "" },
        { R"([8,48,%ID%,{}])", 0, 0, "", "", "", "" },
        { R"([8,48,%ID%,{},"u",{}])", 0, 0, "", "", "", "" },
        { "[50,999,{}]", 0, 0, "", "", "", "" },
        { R"(["50",%ID%,{}])", 0, 0, "", "", "", "" },
        { "[]", 0, 0, "", "", "", "" },
        { "50", 0, 0, "", "", "", "" },
        { R"({"50":1})", 0, 0, "", "", "", "" },
    };
    joinSession();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        connection->frames.clear();
        CallOutcome outcome;
        AttrDictionary kw;
        kw.setString("k", "v");
        Petition petition = session.call("test.echo", AttrList(), kw, recordCall(outcome));
        ASSERT_EQ(connection->frames.size(), 1u);
        const auto parsed = parse(connection->frames[0]);
        const int64_t id = parsed->asList().getValue(1).toLong();
        EXPECT_EQ(connection->frames[0], "[48," + std::to_string(id) + R"(,{},"test.echo",[],{"k":"v"}])");

        std::string answer = row.answer;
        if (auto at = answer.find("%ID%"); at != std::string::npos)
            answer.replace(at, 4, std::to_string(id));
        feed(answer);
        EXPECT_EQ(outcome.calls, row.calls);
        if (row.calls == 0) {
            EXPECT_TRUE(petition.isPending());
            continue;
        }
        EXPECT_TRUE(petition.isOver());
        EXPECT_EQ(outcome.error.getCode(), row.code);
        EXPECT_EQ(outcome.error.getMessage(), row.message);
        EXPECT_EQ(outcome.error.getDomain(), row.domain);
        EXPECT_EQ(outcome.arguments, row.arguments);
        EXPECT_EQ(outcome.argumentsKw, row.argumentsKw);
        // A second answer for the same id is ignored.
        feed(answer);
        EXPECT_EQ(outcome.calls, 1);
    }
}

TEST_F(WampSession, PublishAcknowledgedAndNot)
{
    // Acknowledged without a session: 1001 at once.
    int answers = 0;
    WAMPNetworkConnection::Publication got;
    Error error;
    auto record = [&](Petition petition, const WAMPNetworkConnection::Publication& publication) {
        ++answers;
        got = publication;
        error = petition.getError();
    };
    session.publish("t", nullptr, true, record);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, Error("No current session", 1001, "no_session_error"));
    EXPECT_EQ(got.topic, "t");

    joinSession();
    Petition plain = session.publish("t", nullptr, false, record);
    EXPECT_EQ(connection->frames.back(), R"([16,1,{},"t"])");
    EXPECT_EQ(session.pendingPublishCount(), 0u);
    EXPECT_TRUE(plain.isOver());
    EXPECT_FALSE(plain.hasError());
    feed("[17,1,555]");
    EXPECT_EQ(answers, 1);

    auto payload = std::make_unique<AttrDictionary>();
    payload->setInt("type", 3);
    Petition acknowledged = session.publish("t", std::move(payload), true, record);
    EXPECT_EQ(connection->frames.back(), R"([16,2,{"acknowledge":true},"t",[],{"type":3}])");
    feed("[17,2,555]");
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(got.id, 555);
    EXPECT_EQ(got.topic, "t");
    EXPECT_FALSE(error);
    EXPECT_TRUE(acknowledged.isOver());

    session.publish("u", nullptr, true, record);
    feed(R"([8,16,3,{"message":"no"},"wamp.error.x"])");
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(error, Error("no", 1006, "protocol_error"));
    EXPECT_EQ(got.topic, "u");

    // Unacknowledged publications leave nothing behind.
    for (int i = 0; i < 100; ++i)
        session.publish("t", nullptr, false, record);
    EXPECT_EQ(session.petitionCount(), 0u);
    EXPECT_EQ(answers, 3);
}

TEST_F(WampSession, EventsReachHandlersInOrder)
{
    joinSession();
    std::vector<std::string> seen;
    auto handler = [&seen](const char* name) {
        return [&seen, name](const AttrList& arguments, const AttrDictionary& argumentsKw) {
            std::string a, k;
            JsonAttrSerializer().serialize(arguments, a);
            JsonAttrSerializer().serialize(argumentsKw, k);
            seen.push_back(std::string(name) + a + k);
        };
    };
    session.attachSubscription({ 5, "topic" }, handler("first"));
    session.attachSubscription({ 5, "topic" }, handler("second"));
    struct Row {
        const char* frame;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        { "[36,5,9,{}]", { "first[]{}", "second[]{}" } },
        { "[36,5,9,{},[1]]", { "first[1]{}", "second[1]{}" } },
        { R"([36,5,9,{},[1],{"a":2}])", { R"(first[1]{"a":2})", R"(second[1]{"a":2})" } },
        { "[36,6,9,{}]", {} },
        { "[36,5,9,[]]", {} },
        { "[36,5,[1],{}]", {} },
        { "[36,5,9,{},{}]", {} },
        { "[36,5,9,{},[],[]]", {} },
        { "[36,5,9]", {} },
        { "[36,5,9,{},[],{},1]", {} },
        // SUBSCRIBED and UNSUBSCRIBED for requests never made change nothing.
        { "[33,1,5]", {} },
        { "[35,1]", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        seen.clear();
        feed(row.frame);
        EXPECT_EQ(seen, row.expected);
    }
    EXPECT_TRUE(connection->frames.empty());
}

TEST_F(WampSession, LeavingAndGoodbyes)
{
    // Without a session.
    Petition none = session.leave("wamp.error.close_realm");
    EXPECT_EQ(none.getError(), Error("Leaving an inexistent session", 1001, "no_session_error"));
    EXPECT_EQ(effects.leaves, 1);
    EXPECT_TRUE(connection->frames.empty());

    joinSession();
    Petition leaving = session.leave("wamp.error.close_realm");
    EXPECT_EQ(connection->frames.back(), R"([6,{},"wamp.error.close_realm"])");
    Petition second = session.leave("wamp.error.close_realm");
    EXPECT_EQ(second.getError(), Error("Another LEAVE already on progress", 1003, "protocol_error"));
    EXPECT_EQ(effects.leaves, 2);
    // The router's reply ends the session and is not answered.
    feed(R"([6,{},"wamp.close.goodbye_and_out"])");
    EXPECT_FALSE(session.isJoined());
    EXPECT_EQ(effects.leaves, 3);
    EXPECT_FALSE(effects.leaveError);
    EXPECT_EQ(effects.leaveReason, "wamp.close.goodbye_and_out");
    EXPECT_TRUE(leaving.isOver());
    EXPECT_EQ(connection->frames.size(), 1u);

    // Request ids go on after a leave: the next session's first call is not id 1.
    session.onConnectionReset();
    joinSession();
    // Malformed GOODBYEs do not end the session.
    for (const char* frame : { "[6]", "[6,{}]", R"([6,[],"r"])", "[6,{},{}]", R"([6,{},"r",1])" }) {
        SCOPED_TRACE(frame);
        feed(frame);
        EXPECT_TRUE(session.isJoined());
    }
    EXPECT_TRUE(connection->frames.empty());
    // A GOODBYE started by the router is answered once.
    feed(R"([6,{},"wamp.error.system_shutdown"])");
    ASSERT_EQ(connection->frames.size(), 1u);
    EXPECT_EQ(connection->frames[0], R"([6,{},"wamp.error.goodbye_and_out"])");
    feed(R"([6,{},"wamp.error.system_shutdown"])");
    EXPECT_EQ(connection->frames.size(), 1u);
}

TEST_F(WampSession, RequestIdsRestartAfterResetNotAfterLeave)
{
    joinSession();
    session.call("a", AttrList(), AttrDictionary(), nullptr);
    session.call("b", AttrList(), AttrDictionary(), nullptr);
    session.leave("wamp.error.close_realm");
    feed(R"([6,{},"wamp.close.goodbye_and_out"])");
    joinSession();
    session.call("c", AttrList(), AttrDictionary(), nullptr);
    EXPECT_EQ(connection->frames.back(), R"([48,3,{},"c",[],{}])");

    session.onConnectionReset();
    joinSession();
    session.call("d", AttrList(), AttrDictionary(), nullptr);
    EXPECT_EQ(connection->frames.back(), R"([48,1,{},"d",[],{}])");
}

TEST_F(WampSession, ResetFailsEverythingPendingOnce)
{
    joinSession();
    session.attachSubscription({ 5, "topic" }, [](const AttrList&, const AttrDictionary&) {});
    CallOutcome first, second;
    Petition a = session.call("test.never", AttrList(), AttrDictionary(), recordCall(first));
    session.call("test.never", AttrList(), AttrDictionary(), recordCall(second));
    int publishes = 0;
    Error publishError;
    session.publish("t", nullptr, true, [&](Petition petition, const WAMPNetworkConnection::Publication&) {
        ++publishes;
        publishError = petition.getError();
    });
    session.onConnectionReset();
    const Error reset("Connection reset", 1009, "protocol_error");
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.error, reset);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(publishes, 1);
    EXPECT_EQ(publishError, reset);
    EXPECT_TRUE(a.isOver());
    EXPECT_EQ(session.pendingCallCount(), 0u);
    EXPECT_EQ(session.subscriptionCount(), 0u);
    EXPECT_FALSE(session.isJoined());

    // A join in progress fails with the same error.
    session.join("", AttrDictionary());
    session.onConnectionReset();
    EXPECT_EQ(effects.joinError, reset);
    session.onConnectionReset();
    EXPECT_EQ(first.calls, 1);
}

TEST_F(WampSession, CallbacksMayCallAgain)
{
    joinSession();
    CallOutcome inner;
    int outerCalls = 0;
    session.call(
        "outer", AttrList(), AttrDictionary(), [&](Petition, const AttrList&, const AttrDictionary&) {
            ++outerCalls;
            session.call("inner", AttrList(), AttrDictionary(), recordCall(inner));
        });
    feed("[50,1,{}]");
    EXPECT_EQ(outerCalls, 1);
    EXPECT_EQ(connection->frames.back(), R"([48,2,{},"inner",[],{}])");
    feed("[50,2,{},[7]]");
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(inner.arguments, "[7]");

    // A join callback that leaves.
    session.onConnectionReset();
    session.setJoinCallback(
        [this](Petition, const AttrDictionary&) { session.leave("wamp.error.close_realm"); });
    session.join("", AttrDictionary());
    feed("[2,8,{}]");
    EXPECT_EQ(connection->frames.back(), R"([6,{},"wamp.error.close_realm"])");
}

TEST_F(WampSession, MalformedWelcomeIsIgnored)
{
    session.join("", AttrDictionary());
    for (const char* frame : { "[2,77]", "[2,77,[]]", "[2,[1],{}]", "[2,77,{},1]", "[3,{}]", "[3,{},[1]]" }) {
        SCOPED_TRACE(frame);
        feed(frame);
        EXPECT_FALSE(session.isJoined());
        EXPECT_TRUE(session.isJoining());
    }
    // WELCOME without a join in progress is ignored too.
    session.abortJoin();
    feed("[2,77,{}]");
    EXPECT_FALSE(session.isJoined());
}

} // namespace
