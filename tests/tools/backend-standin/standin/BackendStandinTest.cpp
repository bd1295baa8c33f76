#include "standin/BackendStandin.h"
#include "standin/StandinState.h"

#include "ostrel/login/LoginWire.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"
#include "ostrel/realtime/WAMPNetworkConnection.h"
#include "ostrel/util/Error.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include "support/TempDir.h"

#include <httplib.h>
#ifdef DELETE
#undef DELETE
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using brimvale::standin::BackendStandin;
using brimvale::test::TempDir;
namespace wire = ostrel::login_wire;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string json(const ostrel::Attr& value)
{
    std::string text;
    ostrel::JsonAttrSerializer().serialize(value, text);
    return text;
}

rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

class BackendStandinTest : public ::testing::Test {
protected:
    void TearDown() override { standin.stop(); }

    void startStandin(bool tls, const std::string& stateFile = "")
    {
        BackendStandin::Options options;
        options.tls = tls;
        options.stateFile = stateFile;
        options.certDir = dir.path().string();
        options.logFile = dir.file("exchange.log");
        ASSERT_TRUE(standin.start(options)) << standin.error();
        standin.setClock([] { return int64_t { 1700000000 }; });
    }

    std::unique_ptr<httplib::Client> client()
    {
        auto c = std::make_unique<httplib::Client>(standin.httpUrl());
        if (!standin.caFile().empty())
            c->set_ca_cert_path(standin.caFile().c_str());
        c->enable_server_certificate_verification(!standin.caFile().empty());
        return c;
    }

    static std::string loginForm(
        const std::string& id, const std::string& token, const std::string& second = "")
    {
        return "user_id=" + id + "&security_token=" + token
            + "&link_change=0&link_change_code=0&user_id=" + (second.empty() ? id : second);
    }

    enum class Sign { Right, Missing, Wrong, Upper };

    httplib::Result post(const std::string& path, const std::string& body, Sign sign = Sign::Right)
    {
        httplib::Headers headers { { "X-Accept", "cv-sign" } };
        const std::string signature = BackendStandin::hmacHex(standin.signingKey(), body);
        if (sign == Sign::Right)
            headers.emplace("x-cv-sign", signature);
        if (sign == Sign::Wrong)
            headers.emplace("x-cv-sign", BackendStandin::hmacHex("other", body));
        if (sign == Sign::Upper)
            headers.emplace("x-cv-sign", upper(signature));
        return client()->Post(path, headers, body, "application/x-www-form-urlencoded");
    }

    bool answerSigned(const httplib::Result& result)
    {
        return result->get_header_value("x-cv-sign")
            == BackendStandin::hmacHex(standin.signingKey(), result->body);
    }

    TempDir dir;
    BackendStandin standin;
};

class BackendStandinLogin : public BackendStandinTest, public ::testing::WithParamInterface<bool> { };

TEST_P(BackendStandinLogin, Table)
{
    const std::string stateFile = dir.file("state.json");
    startStandin(GetParam(), stateFile);
    // A first login makes the account.
    auto first = post("/api/user/42/dev-1/login", loginForm("42", ""));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_TRUE(answerSigned(first));
    auto answer = parse(first->body);
    ASSERT_TRUE(answer.IsObject());
    EXPECT_EQ(answer["user_id"].GetInt64(), 42);
    const std::string token = answer["security_token"].GetString();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string session = answer["session_id"].GetString();
    EXPECT_FALSE(session.empty());
    EXPECT_EQ(answer["ban_info"]["type"].GetInt(), 0);
    EXPECT_FALSE(answer["legal_agreement"]["display"].GetBool());
    const std::string wampEndpoint
        = answer["config"]["websocket_config"]["parameters"][0]["value"][0].GetString();
    EXPECT_EQ(wampEndpoint, standin.wampUrl());
    EXPECT_EQ(std::string(answer["config"]["globals"]["STATIC_URL"]["value"].GetString()),
        standin.httpUrl() + "/static/");
    EXPECT_EQ(answer["user"]["timestamp"].GetInt64(), 1700000000);
    EXPECT_EQ(std::string(answer["user"]["playerInfo"]["id"].GetString()), "42");

    // Bad requests: a clear error, and the accounts stay as they are.
    struct Row {
        const char* name;
        std::string path;
        std::string body;
        Sign sign;
        int status;
        int code;
    };
    const Row rows[] = {
        { "no signature", "/api/user/42/dev-1/login", loginForm("42", token), Sign::Missing, 400, 0 },
        { "wrong signature", "/api/user/42/dev-1/login", loginForm("42", token), Sign::Wrong, 400, 0 },
        { "upper-case signature", "/api/user/42/dev-1/login", loginForm("42", token), Sign::Upper, 400, 0 },
        { "not a form", "/api/user/42/dev-1/login", "{\"user_id\":42}", Sign::Right, 400, 0 },
        { "path id not a number", "/api/user/4x2/dev-1/login", loginForm("4x2", ""), Sign::Right, 400, 0 },
        { "path id negative", "/api/user/-3/dev-1/login", loginForm("-3", ""), Sign::Right, 400, 0 },
        { "user_id differs", "/api/user/42/dev-1/login", loginForm("43", token), Sign::Right, 400, 0 },
        { "duplicate differs", "/api/user/42/dev-1/login", loginForm("42", token, "41"), Sign::Right, 400,
            0 },
        { "wrong token", "/api/user/42/dev-1/login", loginForm("42", std::string(64, 'a')), Sign::Right, 401,
            static_cast<int>(wire::LoginError::InvalidSecurityToken) },
        { "empty token of a known id", "/api/user/42//login", loginForm("42", ""), Sign::Right, 401,
            static_cast<int>(wire::LoginError::InvalidSecurityToken) },
        { "unknown id with a token", "/api/user/77/dev-1/login", loginForm("77", token), Sign::Right, 401,
            static_cast<int>(wire::LoginError::InvalidSecurityToken) },
    };
    const auto accountsBefore = standin.accounts();
    const std::string stateBefore = brimvale::test::readFile(stateFile);
    EXPECT_NE(stateBefore.find("\"id\":42"), std::string::npos);
    for (const auto& row : rows) {
        auto result = post(row.path, row.body, row.sign);
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(result->status, row.status) << row.name;
        EXPECT_TRUE(answerSigned(result)) << row.name;
        auto error = parse(result->body);
        ASSERT_TRUE(error.IsObject() && error.HasMember("error") && error["error"].IsObject()) << row.name;
        EXPECT_EQ(error["error"]["code"].GetInt(), row.code) << row.name;
        EXPECT_TRUE(error["error"]["message"].IsString()) << row.name;
        const auto accountsAfter = standin.accounts();
        ASSERT_EQ(accountsAfter.size(), accountsBefore.size()) << row.name;
        EXPECT_EQ(accountsAfter[0].tokenSha256, accountsBefore[0].tokenSha256) << row.name;
        EXPECT_EQ(accountsAfter[0].sessionSha256, accountsBefore[0].sessionSha256) << row.name;
        EXPECT_EQ(accountsAfter[0].userJson, accountsBefore[0].userJson) << row.name;
        EXPECT_EQ(brimvale::test::readFile(stateFile), stateBefore) << row.name;
    }

    // A body over 1 MB is refused as too large in the stand-in's own signed form (also past
    // the HTTP library's own limit on form bodies), and nothing changes.
    for (const size_t padding : { (size_t { 1 } << 20) + 1, size_t { 1 } << 21 }) {
        auto large
            = post("/api/user/42/dev-1/login", loginForm("42", token) + "&pad=" + std::string(padding, 'a'));
        ASSERT_TRUE(large);
        EXPECT_EQ(large->status, 413);
        EXPECT_TRUE(answerSigned(large));
        EXPECT_EQ(large->body, R"({"error":{"code":0,"message":"request too large"}})");
        EXPECT_EQ(standin.accounts()[0].sessionSha256, accountsBefore[0].sessionSha256);
    }
    // The same connection still serves the next request after a body that was dropped.
    auto sameConnection = client();
    sameConnection->set_keep_alive(true);
    const std::string big = loginForm("42", token) + "&pad=" + std::string((1 << 20) + 1000, 'a');
    httplib::Headers bigHeaders { { "X-Accept", "cv-sign" },
        { "x-cv-sign", BackendStandin::hmacHex(standin.signingKey(), big) } };
    EXPECT_EQ(
        sameConnection->Post("/user/42//login", bigHeaders, big, "application/x-www-form-urlencoded")->status,
        413);
    EXPECT_EQ(sameConnection->Get("/static/readme.txt")->status, 200);

    // A later login: the same token, a new session; the old session's packets are refused.
    auto again = post("/user/42//login", loginForm("42", token));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 200) << again->body;
    auto second = parse(again->body);
    EXPECT_EQ(std::string(second["security_token"].GetString()), token);
    EXPECT_NE(std::string(second["session_id"].GetString()), session);
    const std::string packet = "userId=42&sessionId=" + session + "&data=x";
    auto stale = post("/vazaruvederi/packet/execution", packet);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 400);
    EXPECT_EQ(stale->body, R"({"error":"Session is invalid."})");

    // The exchange log names what happened and shows no secret.
    bool sawNewAccount = false;
    for (const auto& line : standin.exchangeLog()) {
        sawNewAccount = sawNewAccount || line.find("new account") != std::string::npos;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(session), std::string::npos) << line;
    }
    EXPECT_TRUE(sawNewAccount);
    EXPECT_EQ(brimvale::test::readFile(dir.file("exchange.log")).find(token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, BackendStandinLogin, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "Tls" : "Plain"; });

TEST_F(BackendStandinTest, LoginOverrides)
{
    startStandin(false);
    using Override = BackendStandin::LoginOverride;
    auto signedWith = [&](const httplib::Result& result) {
        if (!result->has_header("x-cv-sign"))
            return std::string("missing");
        const std::string signature = result->get_header_value("x-cv-sign");
        const std::string right = BackendStandin::hmacHex(standin.signingKey(), result->body);
        return signature == right       ? std::string("right")
            : signature == upper(right) ? std::string("upper")
                                        : std::string("wrong");
    };

    // A request the stand-in refuses keeps its own answer and leaves the override waiting.
    Override error;
    error.errorCode = static_cast<int>(wire::LoginError::CouldNotLoadUser);
    error.extraJson = R"({"http_code":503})";
    standin.overrideNextLogin(error);
    auto refused = post("/user/8/d/login", loginForm("8", ""), Sign::Wrong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(standin.loginOverridePending());

    // An error answer by wire code makes no account.
    auto failed = post("/user/8/d/login", loginForm("8", ""));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 400);
    EXPECT_EQ(failed->body, R"({"error":{"code":2,"message":"Could not load the user."},"http_code":503})");
    EXPECT_EQ(signedWith(failed), "right");
    EXPECT_FALSE(standin.loginOverridePending());
    EXPECT_TRUE(standin.accounts().empty());

    // Raw bodies and signatures, one login each; the next login is normal again.
    struct Row {
        const char* name;
        Override change;
        int status;
        const char* signature;
        const char* body; // empty: a login answer
    };
    Override raw;
    raw.rawBody = "[1,2]";
    Override wrong;
    wrong.signature = Override::Signature::Wrong;
    Override missing;
    missing.signature = Override::Signature::Missing;
    missing.status = 202;
    Override upperCase;
    upperCase.signature = Override::Signature::UpperCase;
    upperCase.rawBody = "not json";
    const Row rows[] = {
        { "raw body", raw, 200, "right", "[1,2]" },
        { "wrong signature", wrong, 200, "wrong", "" },
        { "missing signature", missing, 202, "missing", "" },
        { "upper-case signature", upperCase, 200, "upper", "not json" },
        { "no override", Override(), 200, "right", "" },
    };
    int64_t id = 100;
    for (const auto& row : rows) {
        ++id;
        standin.overrideNextLogin(row.change);
        const std::string text = std::to_string(id);
        auto result = post("/user/" + text + "/d/login", loginForm(text, ""));
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(result->status, row.status) << row.name;
        EXPECT_EQ(signedWith(result), row.signature) << row.name;
        if (*row.body)
            EXPECT_EQ(result->body, row.body) << row.name;
        else
            EXPECT_TRUE(parse(result->body).HasMember("session_id")) << row.name;
        const auto accounts = standin.accounts();
        const bool made = std::any_of(
            accounts.begin(), accounts.end(), [&](const auto& account) { return account.id == id; });
        EXPECT_EQ(made, !*row.body) << row.name;
    }

    auto first = post("/user/9/d/login", loginForm("9", ""));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const std::string token = parse(first->body)["security_token"].GetString();
    auto sessionOf9 = [&] {
        for (const auto& account : standin.accounts()) {
            if (account.id == 9)
                return account.sessionSha256;
        }
        return std::string();
    };

    // Changed keys and a delay: the login is applied (a new session), the answer differs.
    Override keys;
    keys.extraJson = R"({"security_token":5,"flag":true})";
    keys.removedKeys = { "session_id", "config" };
    keys.delay = std::chrono::milliseconds(200);
    standin.overrideNextLogin(keys);
    const std::string sessionBefore = sessionOf9();
    const auto began = std::chrono::steady_clock::now();
    auto changed = post("/user/9/d/login", loginForm("9", token));
    ASSERT_TRUE(changed);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(200));
    ASSERT_EQ(changed->status, 200);
    EXPECT_TRUE(answerSigned(changed));
    auto answer = parse(changed->body);
    EXPECT_EQ(answer["security_token"].GetInt(), 5);
    EXPECT_TRUE(answer["flag"].GetBool());
    EXPECT_FALSE(answer.HasMember("session_id"));
    EXPECT_FALSE(answer.HasMember("config"));
    EXPECT_TRUE(answer.HasMember("user"));
    EXPECT_NE(sessionOf9(), sessionBefore);
}

TEST_F(BackendStandinTest, OtherPaths)
{
    startStandin(false);
    struct Row {
        const char* method;
        const char* path;
        int status;
        const char* body;
    };
    const Row rows[] = {
        { "GET", "/cdn/static/readme.txt", 200, "Sample static file of the Brimvale backend stand-in.\n" },
        { "GET", "/static/../config.json", 404, R"({"error":"not found"})" },
        { "GET", "/static/%2e%2e/config.json", 404, R"({"error":"not found"})" },
        { "GET", "/static//etc/passwd", 404, R"({"error":"not found"})" },
        { "GET", "/static/.", 404, R"({"error":"not found"})" },
        { "GET", "/static/", 404, R"({"error":"not found"})" },
        { "POST", "/api/unauthorized/track", 200, "{}" },
        { "POST", "/track", 200, "{}" },
        { "POST", "/mobile/track/login-error", 200, "{}" },
        { "POST", "/mobile/quality_stats", 200, "{}" },
        { "POST", "/mobile/crash-trigger", 200, "{}" },
        { "POST", "/game/track/sync-error", 200, "{}" },
        { "POST", "/game/log/client", 200, "{}" },
        { "GET", "/feature-info/17", 200, R"({"featureData":{}})" },
        { "GET", "/nothing/here", 404, R"({"error":"not found"})" },
        { "POST", "/user/5/x/logout", 404, R"({"error":"not found"})" },
    };
    for (const auto& row : rows) {
        auto result = std::string(row.method) == "GET"
            ? client()->Get(row.path)
            : client()->Post(row.path, "a=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(result) << row.path;
        EXPECT_EQ(result->status, row.status) << row.path;
        EXPECT_EQ(result->body, row.body) << row.path;
    }
}

// The client's own HTTP stack (libcurl, body signing and "data" signing, answer checks)
// logs in and sends command packets.
class BackendStandinPackets : public BackendStandinTest {
protected:
    void makeClientStack()
    {
        auto curl = std::make_shared<ostrel::CurlHttpClient>("StandinTestHttp");
        if (!standin.caFile().empty())
            curl->setCaInfoPath(standin.caFile());
        auto bodySigning = std::make_shared<ostrel::ValidateHttpClient>(curl, standin.signingKey());
        bodySigning->setSignBody(true);
        services = bodySigning;
        game = std::make_shared<ostrel::ValidateHttpClient>(bodySigning, standin.signingKey());
        game->addSignedParam("data");
    }

    ostrel::HttpResponse packet(int64_t userId, const std::string& session, const std::string& data)
    {
        ostrel::HttpRequest request(
            standin.httpUrl() + "/game/vazaruvederi/packet/execution", ostrel::HttpRequest::POST);
        request.addParam("userId", std::to_string(userId));
        request.addParam("sessionId", session);
        request.addParam("data", data);
        ostrel::HttpResponse response;
        game->requestSync(request, response);
        return response;
    }

    std::shared_ptr<ostrel::ValidateHttpClient> services;
    std::shared_ptr<ostrel::ValidateHttpClient> game;
};

TEST_F(BackendStandinPackets, ExactlyOnce)
{
    const std::string stateFile = dir.file("state.json");
    startStandin(true, stateFile);
    makeClientStack();

    ostrel::HttpRequest login(standin.httpUrl() + "/user/9001/device/login", ostrel::HttpRequest::POST);
    login.addHeader("Accept", "application/json");
    login.addParam("user_id", "9001");
    login.addParam("security_token", "");
    login.addParam("link_change", "0");
    login.addParam("user_id", "9001");
    ostrel::HttpResponse loggedIn;
    services->requestSync(login, loggedIn);
    ASSERT_EQ(loggedIn.getStatus(), 200) << loggedIn.getErrorText() << loggedIn.getBodyText();
    auto answer = parse(loggedIn.getBodyText());
    const std::string session = answer["session_id"].GetString();

    const std::string three = R"({"first_number":1,"ts":5,"commands":[{"cmd":"a","number":1,"args":[1]},)"
                              R"({"cmd":"b","number":2,"args":[]},{"cmd":"c","number":3,"args":{"x":2}}]})";
    const auto first = packet(9001, session, three);
    ASSERT_EQ(first.getStatus(), 200) << first.getErrorText() << first.getBodyText();
    EXPECT_EQ(first.getBodyText(),
        R"({"response":[{"cmd":"a","number":1,"result":{}},{"cmd":"b","number":2,"result":{}},)"
        R"({"cmd":"c","number":3,"result":{}}]})");
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1, 2, 3 }));

    // The resend: the same bytes, nothing applied again.
    const auto resend = packet(9001, session, three);
    ASSERT_EQ(resend.getStatus(), 200);
    EXPECT_EQ(resend.getBodyText(), first.getBodyText());
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1, 2, 3 }));

    // Acknowledgements only, then the next packet applied as new, carrying a push.
    const auto acks = packet(9001, session, R"({"first_number":4,"commands":[],"acks":[]})");
    EXPECT_EQ(acks.getBodyText(), R"({"response":[]})");
    standin.pushCommand(9001, "p1", "server_note", "[]");
    const auto next
        = packet(9001, session, R"({"first_number":4,"commands":[{"cmd":"d","number":4,"args":[]}]})");
    ASSERT_EQ(next.getStatus(), 200);
    EXPECT_NE(
        next.getBodyText().find(R"("push":{"commands":[{"cid":"p1","cmd":"server_note")"), std::string::npos)
        << next.getBodyText();
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1, 2, 3, 4 }));
    // The push rode in that answer: its resend carries it again (the same bytes), the
    // next packet does not.
    EXPECT_EQ(packet(9001, session, R"({"first_number":4,"commands":[{"cmd":"d","number":4,"args":[]}]})")
                  .getBodyText(),
        next.getBodyText());
    EXPECT_EQ(packet(9001, session, R"({"first_number":5,"commands":[{"cmd":"e","number":5}],"acks":["p1"]})")
                  .getBodyText(),
        R"({"response":[{"cmd":"e","number":5,"result":{}}]})");

    // The client's queue was reset and numbers afresh in the same session: number 1 with
    // another command is new, and the old entries from 1 on are gone.
    const std::string restarted = R"({"first_number":1,"commands":[{"cmd":"x","number":1,"args":[]}]})";
    const auto renumbered = packet(9001, session, restarted);
    ASSERT_EQ(renumbered.getStatus(), 200);
    EXPECT_NE(renumbered.getBodyText().find(R"({"cmd":"x","number":1,"result":{}})"), std::string::npos)
        << renumbered.getBodyText();
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1 }));
    EXPECT_EQ(packet(9001, session, restarted).getBodyText(), renumbered.getBodyText());
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1 }));
    const auto logLines = standin.exchangeLog();
    for (const char* note : { "answered from ledger", "numbering restarted at 1" }) {
        EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [&](const std::string& line) {
            return line.find(note) != std::string::npos;
        })) << note;
    }

    // Bad packets from the open session: 400 with the reason, and nothing applied.
    struct Bad {
        const char* data;
        const char* error;
    };
    const Bad badPackets[] = {
        { "[1,2]", "data is not a JSON dictionary" },
        { "not json", "data is not a JSON dictionary" },
        { R"({"first_number":"2","commands":[]})", "first_number is not an integer" },
        { R"({"first_number":2,"commands":{"cmd":"y"}})", "commands is not a list" },
        { R"({"first_number":2,"commands":[{"cmd":"y","number":2},{"number":3}]})", "command 1 has no cmd" },
        { R"({"first_number":2,"commands":[{"cmd":"y","number":2},{"cmd":"z","number":"3"}]})",
            "command 1 has no integer number" },
        { R"({"first_number":2,"commands":[{"cmd":"y","number":2},{"cmd":"z","number":5}]})",
            "command 1 is not numbered on from first_number" },
        { R"({"first_number":2,"acks":"p1"})", "acks is not a list" },
    };
    const std::string stateBefore = brimvale::test::readFile(stateFile);
    for (const auto& bad : badPackets) {
        const auto refused = packet(9001, session, bad.data);
        EXPECT_EQ(refused.getStatus(), 400) << bad.data;
        EXPECT_EQ(refused.getBodyText(), std::string(R"({"error":")") + bad.error + "\"}") << bad.data;
        EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1 })) << bad.data;
        EXPECT_EQ(brimvale::test::readFile(stateFile), stateBefore) << bad.data;
    }

    // Signatures the client's stack never gets wrong, sent by hand: 400 and nothing applied.
    const std::string json = R"({"first_number":2,"commands":[{"cmd":"y","number":2}]})";
    const std::string rightData = BackendStandin::hmacHex(standin.signingKey(), json) + ";" + json;
    struct Signed {
        const char* name;
        std::string data;
        Sign body;
        const char* error;
    };
    const Signed signedRows[] = {
        { "data unsigned", json, Sign::Right, "data without a signature" },
        { "data wrongly signed", BackendStandin::hmacHex("other", json) + ";" + json, Sign::Right,
            "bad data signature" },
        { "data signed in upper case",
            upper(BackendStandin::hmacHex(standin.signingKey(), json)) + ";" + json, Sign::Right,
            "bad data signature" },
        { "body unsigned", rightData, Sign::Missing, "no x-cv-sign over the request body" },
        { "body wrongly signed", rightData, Sign::Wrong, "bad x-cv-sign over the request body" },
    };
    for (const auto& row : signedRows) {
        const std::string body
            = "userId=9001&sessionId=" + session + "&data=" + httplib::detail::encode_query_param(row.data);
        auto refused = post("/vazaruvederi/packet/execution", body, row.body);
        ASSERT_TRUE(refused) << row.name;
        EXPECT_EQ(refused->status, 400) << row.name;
        EXPECT_EQ(refused->body, std::string(R"({"error":")") + row.error + "\"}") << row.name;
        EXPECT_TRUE(answerSigned(refused)) << row.name;
        EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1 })) << row.name;
        EXPECT_EQ(brimvale::test::readFile(stateFile), stateBefore) << row.name;
    }

    // A resend that arrives while its first copy is being applied waits for it and is
    // answered from the ledger: applied once, the same answer twice.
    int slowRuns = 0;
    standin.setCommandHandler("slow", [&](BackendStandin::CommandContext&) {
        ++slowRuns;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::string(R"({"slow":true})");
    });
    const std::string slowJson = R"({"first_number":2,"commands":[{"cmd":"slow","number":2}]})";
    const std::string slowBody = "userId=9001&sessionId=" + session + "&data="
        + httplib::detail::encode_query_param(
            BackendStandin::hmacHex(standin.signingKey(), slowJson) + ";" + slowJson);
    std::string answers[2];
    std::thread copies[2];
    for (int i = 0; i < 2; ++i) {
        copies[i] = std::thread([&, i] {
            auto result = post("/vazaruvederi/packet/execution", slowBody);
            answers[i] = result ? std::to_string(result->status) + " " + result->body : "no answer";
        });
    }
    for (auto& copy : copies)
        copy.join();
    EXPECT_EQ(slowRuns, 1);
    EXPECT_EQ(answers[0], R"(200 {"response":[{"cmd":"slow","number":2,"result":{"slow":true}}]})");
    EXPECT_EQ(answers[1], answers[0]);
    const auto entries = standin.ledger(9001);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].applied, 1);
    EXPECT_EQ(entries[1].answered, 2);

    // A session that is not the open one is refused, and nothing is applied.
    const auto stranger
        = packet(9001, "not-the-session", R"({"first_number":2,"commands":[{"cmd":"e","number":2}]})");
    EXPECT_EQ(stranger.getStatus(), 400);
    // The second copies of the id and the session must agree with the first.
    const std::string strangerJson = R"({"first_number":3,"commands":[{"cmd":"e","number":3}]})";
    const std::string strangerData = "&data="
        + httplib::detail::encode_query_param(
            BackendStandin::hmacHex(standin.signingKey(), strangerJson) + ";" + strangerJson);
    for (const std::string& ids : { "userId=9001&sessionId=" + session + "&USERID=9002&user_key=" + session,
             "userId=9001&sessionId=" + session + "&USERID=9001&user_key=other",
             "USERID=9001&user_key=" + session + "&sessionId=" }) {
        auto refused = post("/vazaruvederi/packet/execution", ids + strangerData);
        ASSERT_TRUE(refused) << ids;
        EXPECT_EQ(refused->status, 400) << ids;
        EXPECT_EQ(refused->body, R"({"error":"Session is invalid."})") << ids;
    }
    auto both = post("/vazaruvederi/packet/execution",
        "userId=9001&sessionId=" + session + "&USERID=9001&user_key=" + session + strangerData);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->status, 200) << both->body;
    EXPECT_EQ(standin.ledgerNumbers(9001), (std::vector<int32_t> { 1, 2, 3 }));

    // A packet past the HTTP library's own 8 KB limit on form bodies is served.
    std::string large = R"({"first_number":4,"commands":[)";
    for (int number = 4; number < 404; ++number)
        large += (number > 4 ? "," : "") + std::string(R"({"cmd":"bulk","number":)") + std::to_string(number)
            + R"(,"args":["some text to fill the packet"]})";
    large += "]}";
    ASSERT_GT(large.size(), 16000u);
    EXPECT_EQ(packet(9001, session, large).getStatus(), 200);
    EXPECT_EQ(standin.ledgerNumbers(9001).size(), 403u);
}

class BackendStandinState : public BackendStandinPackets {
protected:
    // Logs in through the client's stack; the answer's token and session.
    std::pair<std::string, std::string> login(int64_t id, const std::string& token, int* status = nullptr)
    {
        const std::string text = std::to_string(id);
        ostrel::HttpRequest request(
            standin.httpUrl() + "/user/" + text + "/d/login", ostrel::HttpRequest::POST);
        request.addParam("user_id", text);
        request.addParam("security_token", token);
        request.addParam("user_id", text);
        ostrel::HttpResponse response;
        services->requestSync(request, response);
        if (status)
            *status = response.getStatus();
        auto answer = parse(response.getBodyText());
        if (response.getStatus() != 200 || !answer.IsObject())
            return {};
        return { answer["security_token"].GetString(), answer["session_id"].GetString() };
    }

    int64_t gold(int64_t id)
    {
        for (const auto& account : standin.accounts()) {
            if (account.id == id)
                return parse(account.userJson)["playerInfo"]["gold"].GetInt64();
        }
        return -1;
    }
};

TEST_F(BackendStandinState, RestartAndWriteFailure)
{
    const std::string stateFile = dir.file("state.json");
    // A handler that changes the player's data and pushes a command; its result is answered.
    auto addGold = [](BackendStandin::CommandContext& command) {
        std::string& user = command.userJson;
        const std::string& args = command.argsJson;
        if (parse(args)[0].GetInt64() >= 100)
            command.push("rich-" + std::to_string(command.userId), "rich_player");
        auto data = parse(user);
        auto& info = data["playerInfo"];
        info["gold"].SetInt64(info["gold"].GetInt64() + parse(args)[0].GetInt64());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        data.Accept(writer);
        user = buffer.GetString();
        return "{\"gold\":" + std::to_string(info["gold"].GetInt64()) + "}";
    };
    startStandin(false, stateFile);
    standin.setCommandHandler("add_gold", addGold);
    makeClientStack();
    const auto [token, session] = login(7, "");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(gold(7), 5000);

    const std::string first = R"({"first_number":1,"commands":[{"cmd":"add_gold","number":1,"args":[10]}]})";
    const auto applied = packet(7, session, first);
    ASSERT_EQ(applied.getStatus(), 200) << applied.getBodyText();
    EXPECT_EQ(
        applied.getBodyText(), R"({"response":[{"cmd":"add_gold","number":1,"result":{"gold":5010}}]})");
    standin.pushCommand(7, "p1", "server_note", "[]");
    const std::string second
        = R"({"first_number":2,"ts":1,"commands":[{"cmd":"add_gold","number":2,"args":[5],"time":1}]})";
    const auto withPush = packet(7, session, second);
    ASSERT_EQ(withPush.getStatus(), 200);
    EXPECT_NE(withPush.getBodyText().find(R"("push":{"commands":[{"cid":"p1")"), std::string::npos);
    EXPECT_EQ(gold(7), 5015);

    // The file: 0600, and no secret in clear.
    struct stat info { };
    ASSERT_EQ(::stat(stateFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string stored = brimvale::test::readFile(stateFile);
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_EQ(stored.find(session), std::string::npos);

    // Stop and start again on the same file: the last packet's resend is answered from the
    // ledger byte for byte (its push too, and no second push), and the stored token logs in.
    standin.stop();
    startStandin(false, stateFile);
    standin.setCommandHandler("add_gold", addGold);
    makeClientStack();
    const std::string resent
        = R"({"first_number":2,"ts":9,"commands":[{"cmd":"add_gold","number":2,"args":[5],"time":9}]})";
    const auto again = packet(7, session, resent);
    ASSERT_EQ(again.getStatus(), 200) << again.getBodyText();
    EXPECT_EQ(again.getBodyText(), withPush.getBodyText());
    EXPECT_EQ(gold(7), 5015);
    const auto next = packet(7, session,
        R"({"first_number":3,"commands":[{"cmd":"add_gold","number":3,"args":[1]}],"acks":["p1"]})");
    EXPECT_EQ(next.getBodyText(), R"({"response":[{"cmd":"add_gold","number":3,"result":{"gold":5016}}]})");

    // A state writer that fails: the change is undone and the exchange gets 503.
    standin.setStateWriter([](const std::string&, const std::string&) { return false; });
    stored = brimvale::test::readFile(stateFile);
    const auto numbersBefore = standin.ledgerNumbers(7);
    const std::string fourth
        = R"({"first_number":4,"commands":[{"cmd":"add_gold","number":4,"args":[100]}]})";
    EXPECT_EQ(packet(7, session, fourth).getStatus(), 503);
    EXPECT_EQ(standin.ledgerNumbers(7), numbersBefore);
    EXPECT_EQ(gold(7), 5016);
    int status = 0;
    EXPECT_TRUE(login(7, token, &status).first.empty());
    EXPECT_EQ(status, 503);
    EXPECT_TRUE(login(8, "", &status).first.empty());
    EXPECT_EQ(status, 503);
    EXPECT_EQ(standin.accounts().size(), 1u);
    EXPECT_EQ(brimvale::test::readFile(stateFile), stored);

    // With the writer back, the resent packet is applied once and the old session holds.
    standin.setStateWriter(nullptr);
    const auto retried = packet(7, session, fourth);
    EXPECT_EQ(retried.getStatus(), 200) << retried.getBodyText();
    EXPECT_EQ(retried.getBodyText(),
        R"({"response":[{"cmd":"add_gold","number":4,"result":{"gold":5116}}],)"
        R"("push":{"commands":[{"cid":"rich-7","cmd":"rich_player","ts":0,"args":[]}]}})");
    EXPECT_EQ(gold(7), 5116);

    // The token stored before the restart logs in; the new session closes the old one.
    const auto [sameToken, newSession] = login(7, token, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(sameToken, token);
    EXPECT_NE(newSession, session);
    EXPECT_EQ(packet(7, session, fourth).getStatus(), 400);
    EXPECT_EQ(
        packet(7, newSession, R"({"first_number":1,"commands":[{"cmd":"add_gold","number":1,"args":[1]}]})")
            .getStatus(),
        200);
    EXPECT_EQ(gold(7), 5117);
    standin.stop();

    // A state file that does not parse, or has an unknown version, is refused and left as it is.
    for (const char* text :
        { "{not json", R"({"version":2,"accounts":[]})", R"({"version":1,"accounts":[{"id":1}]})" }) {
        brimvale::test::writeFile(stateFile, text);
        BackendStandin::Options options;
        options.stateFile = stateFile;
        options.logFile = dir.file("bad-state.log");
        EXPECT_FALSE(standin.start(options)) << text;
        EXPECT_EQ(standin.failure(), BackendStandin::Failure::Setting) << text;
        EXPECT_NE(standin.error().find("state file"), std::string::npos) << standin.error();
        EXPECT_EQ(brimvale::test::readFile(stateFile), text);
    }
}

// The client's realtime stack (libwebsockets connection, WAMP session) against the router.
class BackendStandinRealtime : public BackendStandinTest {
protected:
    void TearDown() override
    {
        session.reset();
        connection.reset();
        websockets.shutdown();
        BackendStandinTest::TearDown();
    }

    bool until(const std::function<bool()>& predicate)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            websockets.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A new connection and session; true once connected.
    bool connect()
    {
        session.reset();
        connection.reset();
        connection = std::make_shared<ostrel::LibWebsocketConnection>(&websockets, standin.wampUrl() + "/ws");
        connection->setProtocols({ "wamp.2.json" });
        session = std::make_unique<ostrel::WAMPNetworkConnection>(connection);
        connection->setMessageCallback([this](const ostrel::Attr& message) { session->onMessage(message); });
        connection->connect();
        return until([this] { return connection->getState() == ostrel::INetworkConnection::Connected; });
    }

    ostrel::Error join(const std::string& realm, const ostrel::AttrDictionary& details)
    {
        ostrel::Petition petition = session->join(realm, details);
        EXPECT_TRUE(until([&] { return petition.isOver(); }));
        return petition.getError();
    }

    ostrel::LibWebsocketConnectionsManager websockets;
    std::shared_ptr<ostrel::LibWebsocketConnection> connection;
    std::unique_ptr<ostrel::WAMPNetworkConnection> session;
};

TEST_F(BackendStandinRealtime, JoinAndCall)
{
    startStandin(false);
    websockets.createContext();
    auto login = post("/user/31//login", loginForm("31", ""));
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200);
    const std::string token = parse(login->body)["security_token"].GetString();

    // Refused joins: ABORT with the reason.
    struct Row {
        const char* name;
        std::string realm;
        std::function<void(ostrel::AttrDictionary&)> details;
        const char* reason;
    };
    const Row rows[] = {
        { "other realm", "brimvale",
            [&](auto& d) {
                d.setLong("user_id", int64_t { 31 });
                d.setString("security_token", token);
            },
            "wamp.error.no_such_realm" },
        { "wrong token", "",
            [&](auto& d) {
                d.setLong("user_id", int64_t { 31 });
                d.setString("security_token", std::string(64, 'b'));
            },
            "wamp.error.not_authorized" },
        { "unknown user", "",
            [&](auto& d) {
                d.setLong("user_id", int64_t { 32 });
                d.setString("security_token", token);
            },
            "wamp.error.not_authorized" },
        { "user id not an integer", "",
            [&](auto& d) {
                d.setString("user_id", "31");
                d.setString("security_token", token);
            },
            "wamp.error.not_authorized" },
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(connect()) << row.name;
        ostrel::AttrDictionary details;
        row.details(details);
        const ostrel::Error error = join(row.realm, details);
        EXPECT_EQ(error.getMessage(), row.reason) << row.name;
        EXPECT_FALSE(session->isJoined()) << row.name;
    }

    // The account's credentials join; the WELCOME carries the shipped details.
    ASSERT_TRUE(connect());
    ostrel::AttrDictionary details;
    details.setLong("user_id", int64_t { 31 });
    details.setString("security_token", token);
    std::string welcome;
    session->setJoinCallback([&](ostrel::Petition, const ostrel::AttrDictionary& received) {
        welcome = received.hasKey("services") ? "services" : "";
    });
    EXPECT_FALSE(join("", details));
    ASSERT_TRUE(session->isJoined());
    EXPECT_EQ(welcome, "services");

    // A ping gets its pong.
    bool ponged = false;
    connection->setPongCallback([&] { ponged = true; });
    connection->ping();
    EXPECT_TRUE(until([&] { return ponged; }));

    // An unknown procedure: ERROR without a code.
    bool called = false;
    ostrel::Error callError;
    session->call("bv.unknown", ostrel::AttrList(), ostrel::AttrDictionary(),
        [&](ostrel::Petition petition, const ostrel::AttrList&, const ostrel::AttrDictionary&) {
            called = true;
            callError = petition.getError();
        });
    ASSERT_TRUE(until([&] { return called; }));
    // The details carry no code: the client reads it as 1005 and does not retry.
    EXPECT_EQ(callError.getCode(), 1005);

    // An acknowledged publication gets PUBLISHED.
    bool published = false;
    ostrel::Error publishError;
    session->publish("bv.note", nullptr, true, [&](ostrel::Petition petition, const auto&) {
        published = true;
        publishError = petition.getError();
    });
    ASSERT_TRUE(until([&] { return published; }));
    EXPECT_FALSE(publishError);

    // An event pushed through the C++ API reaches the account's joined session only.
    std::string eventArgs;
    session->attachSubscription({ 9100, "bv.note" },
        [&](const ostrel::AttrList& args, const ostrel::AttrDictionary&) { eventArgs = json(args); });
    EXPECT_EQ(standin.pushEvent(32, 9100, R"([2])"), 0);
    EXPECT_EQ(standin.pushEvent(31, 9100, R"([1,"a"])"), 1);
    ASSERT_TRUE(until([&] { return !eventArgs.empty(); }));
    EXPECT_EQ(eventArgs, R"([1,"a"])");

    // GOODBYE is answered.
    ostrel::Petition leaving = session->leave("wamp.close.close_realm");
    EXPECT_TRUE(until([&] { return leaving.isOver(); }));
    EXPECT_FALSE(session->isJoined());

    // A frame that is no message (a list without a code) is logged and ignored.
    ostrel::AttrList notAMessage;
    notAMessage.push("HELLO");
    connection->send(notAMessage);
    const auto logged = [&](const std::string& text) {
        const auto lines = standin.exchangeLog();
        return std::any_of(lines.begin(), lines.end(),
            [&](const auto& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(until([&] { return logged("WAMP MALFORMED"); }));

    // One log line per message, with its user and what it got; no token.
    for (const char* text : { "WAMP HELLO ABORT wamp.error.no_such_realm user 31",
             "WAMP HELLO ABORT wamp.error.not_authorized user 32", "WAMP HELLO WELCOME user 31",
             "WAMP CALL bv.unknown ERROR wamp.error.no_such_procedure user 31",
             "WAMP PUBLISH bv.note PUBLISHED user 31", "WAMP EVENT EVENT user 31",
             "WAMP GOODBYE GOODBYE user 31" })
        EXPECT_TRUE(logged(text)) << text;
    for (const auto& line : standin.exchangeLog())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST(BackendStandinStateFile, NumbersStayExactlyAsRead)
{
    // A player's data saved and read back keeps each number: a decimal with more digits
    // than a double holds settles on one double and stays there, integers stay integers,
    // and a number too large for a double is refused rather than written back broken.
    const std::string account = R"({"version":1,"accounts":[{"id":7,"token_sha256":")"
        + std::string(64, 'a') + R"(","session_sha256":"","user":{"n":)";
    const std::string ledger = R"(},"ledger":{"entries":[],"answers":[],"pushes":[]}}]}
)";
    struct Case {
        const char* number;
        const char* written; // empty: refused
    };
    const Case cases[] = {
        { "25.555555555555555551", "25.555555555555558" },
        { "0.00000000000000000000000000000000", "0.0" },
        { "0.1", "0.1" },
        { "-7", "-7" },
        { "4294967296", "4294967296" },
        { "-9223372036854775808", "-9223372036854775808" },
        { "18446744073709551615", "18446744073709551615" },
        { "18446744073709551616", "18446744073709553000.0" },
        { "1e400", "" },
        { "-1e400", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        brimvale::standin::StandinState state;
        std::string error;
        const bool read = brimvale::standin::readStandinState(account + c.number + ledger, state, error);
        if (!*c.written) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(state.accounts.size(), 1u);
        EXPECT_EQ(state.accounts[0].account.userJson, std::string(R"({"n":)") + c.written + "}");
        const std::string written = brimvale::standin::writeStandinState(state);
        brimvale::standin::StandinState again;
        ASSERT_TRUE(brimvale::standin::readStandinState(written, again, error)) << error;
        EXPECT_EQ(brimvale::standin::writeStandinState(again), written);
    }
}

TEST(BackendStandinData, ShippedDataParses)
{
    // The shipped folder starts the stand-in; a folder missing a file, or with a file that
    // is not a dictionary, or a bad key file, is refused as a setting.
    TempDir dir;
    BackendStandin standin;
    BackendStandin::Options options;
    options.logFile = dir.file("log");
    ASSERT_TRUE(standin.start(options)) << standin.error();
    standin.stop();

    // Each shipped file holds the sections the login and the load read.
    const std::string shipped = BackendStandin::shippedDataDir();
    auto shippedFile
        = [&](const char* name) { return parse(brimvale::test::readFile(shipped + "/" + name)); };
    const auto config = shippedFile("config.json");
    EXPECT_TRUE(config["globals"]["STATIC_URL"]["value"].IsString());
    EXPECT_TRUE(config["globals"]["ZOOM"]["value"].IsNumber());
    EXPECT_TRUE(config["websocket_config"]["parameters"].IsArray());
    EXPECT_TRUE(config["items"].IsArray());
    const auto user = shippedFile("user.json");
    EXPECT_TRUE(user["playerInfo"]["name"].IsString());
    EXPECT_TRUE(user["map"].IsObject());
    const auto login = shippedFile("login.json");
    EXPECT_EQ(login["ban_info"]["type"].GetInt(), 0);
    EXPECT_FALSE(login["legal_agreement"]["display"].GetBool());
    const auto welcome = shippedFile("welcome.json");
    EXPECT_TRUE(welcome["services"]["bv"]["topics"].IsArray());
    EXPECT_TRUE(welcome["services"]["chat"]["topics"].IsArray());
    EXPECT_TRUE(welcome["notification"]["topics"].IsArray());
    EXPECT_TRUE(welcome["notification"]["pending"].IsArray());

    for (const char* name : { "config.json", "user.json", "login.json", "welcome.json" }) {
        const auto broken = dir.path() / (std::string("missing-") + name);
        std::filesystem::copy(shipped, broken, std::filesystem::copy_options::recursive);
        std::filesystem::remove(broken / name);
        options.dataDir = broken.string();
        EXPECT_FALSE(standin.start(options)) << name;
        EXPECT_EQ(standin.failure(), BackendStandin::Failure::Setting);
        EXPECT_NE(standin.error().find(name), std::string::npos) << standin.error();
        brimvale::test::writeFile(broken / name, "[1,2]");
        EXPECT_FALSE(standin.start(options)) << name;
        EXPECT_NE(standin.error().find("not a JSON dictionary"), std::string::npos) << standin.error();
    }
    options.dataDir.clear();
    for (const char* key :
        { "abc", "0123456789012345678901234567890123456789ff", "zz23456789012345678901234567890123456789" }) {
        brimvale::test::writeFile(dir.path() / "key", key);
        options.keyFile = dir.file("key");
        EXPECT_FALSE(standin.start(options)) << key;
        EXPECT_NE(standin.error().find("40 hex digits"), std::string::npos) << standin.error();
    }
}

// The built program, run as a child: its ready file, an HTTPS login trusting the
// certificate it names, SIGTERM, and the start errors.
class BackendStandinProgram : public ::testing::Test {
protected:
    static pid_t spawn(const std::vector<std::string>& arguments, const std::string& output)
    {
        std::vector<std::string> all { BRIMVALE_STANDIN_PROGRAM };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    static int waitExit(pid_t pid)
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    TempDir dir;
};

TEST_F(BackendStandinProgram, StartStop)
{
    const std::string ready = dir.file("ready");
    const std::string log = dir.file("exchange.log");
    const std::string state = dir.file("state.json");
    const pid_t pid
        = spawn({ "--tls", "--state", state, "--ready-file", ready, "--log", log }, dir.file("stderr"));
    ASSERT_GT(pid, 0);
    std::map<std::string, std::string> values;
    for (int i = 0; i < 400 && values.size() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(ready);
        std::string line;
        values.clear();
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    ASSERT_EQ(values.size(), 4u) << brimvale::test::readFile(dir.file("stderr"));
    EXPECT_EQ(values["http_url"].rfind("https://localhost:", 0), 0u);
    EXPECT_EQ(values["wamp_url"].rfind("wss://localhost:", 0), 0u);
    EXPECT_EQ(values["pin"].rfind("sha256//", 0), 0u);

    // An HTTPS login that trusts the named certificate, signed with the shipped key.
    std::string keyHex = brimvale::test::readFile(BackendStandin::shippedDataDir() + "/dev-signing-key");
    keyHex.resize(40);
    std::string key;
    for (size_t i = 0; i < keyHex.size(); i += 2)
        key += static_cast<char>(std::stoi(keyHex.substr(i, 2), nullptr, 16));
    httplib::Client client(values["http_url"]);
    client.set_ca_cert_path(values["ca_file"].c_str());
    client.enable_server_certificate_verification(true);
    const std::string body = "user_id=5&security_token=&user_id=5";
    auto result = client.Post("/user/5//login",
        httplib::Headers { { "X-Accept", "cv-sign" }, { "x-cv-sign", BackendStandin::hmacHex(key, body) } },
        body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const std::string token = parse(result->body)["security_token"].GetString();

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitExit(pid), 0);
    const std::string logText = brimvale::test::readFile(log);
    EXPECT_NE(logText.find("new account"), std::string::npos) << logText;
    EXPECT_NE(logText.find("development key"), std::string::npos) << logText;
    EXPECT_EQ(logText.find(token), std::string::npos);
    // The account was stored, by the digest of its token only.
    const std::string stored = brimvale::test::readFile(state);
    EXPECT_NE(stored.find("\"id\":5"), std::string::npos) << stored;
    EXPECT_EQ(stored.find(token), std::string::npos);

    // Start errors: exit 2, naming the option or file.
    const std::string badData = dir.file("bad-data");
    std::filesystem::create_directories(badData);
    brimvale::test::writeFile(dir.path() / "short-key", "1234");
    brimvale::test::writeFile(dir.path() / "broken-state", R"({"version":7})");
    struct Row {
        std::vector<std::string> arguments;
        const char* named;
    };
    const Row rows[] = {
        { { "--bogus" }, "--bogus" },
        { { "--port", "70000" }, "--port" },
        { { "--wamp-port", "-1" }, "--wamp-port" },
        { { "--port" }, "--port" },
        { { "--data", badData }, "config.json" },
        { { "--key-file", dir.file("short-key") }, "short-key" },
        { { "--state", dir.file("broken-state") }, "broken-state" },
        { { "--state", dir.file("no-folder/state.json") }, "no-folder" },
    };
    // A port in use: exit 1, naming the port.
    BackendStandin holder;
    BackendStandin::Options holderOptions;
    holderOptions.logFile = dir.file("holder.log");
    ASSERT_TRUE(holder.start(holderOptions)) << holder.error();
    const std::string busy = std::to_string(holder.httpPort());
    const pid_t blocked = spawn({ "--port", busy }, dir.file("busy-stderr"));
    ASSERT_GT(blocked, 0);
    int blockedExit = -1;
    for (int i = 0; i < 200 && blockedExit < 0; ++i) {
        int status = 0;
        if (::waitpid(blocked, &status, WNOHANG) == blocked)
            blockedExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (blockedExit < 0) {
        ::kill(blocked, SIGTERM); // it bound the port twice: end it so the test reports
        waitExit(blocked);
    }
    EXPECT_EQ(blockedExit, 1);
    EXPECT_NE(brimvale::test::readFile(dir.file("busy-stderr")).find("port " + busy), std::string::npos);
    holder.stop();

    for (const auto& row : rows) {
        const pid_t child = spawn(row.arguments, dir.file("row-stderr"));
        ASSERT_GT(child, 0);
        EXPECT_EQ(waitExit(child), 2) << row.named;
        EXPECT_NE(brimvale::test::readFile(dir.file("row-stderr")).find(row.named), std::string::npos)
            << row.named;
    }
}

} // namespace
