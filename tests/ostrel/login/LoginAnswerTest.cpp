// The login answer handling through the real request stack (set-up, body signing,
// libcurl) against the local backend stand-in: first and second run, refused tokens, and
// through its one-shot answer overrides the error table and the answers that must change
// nothing. Scripted login handlers on the loopback server, signed with the same key, give
// the answers the flags, cancel and thread cases need (many ids, chosen flags).
#include "../net/TestRequestSetup.h"
#include "LoginTestStorage.h"

#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/gameload/GameLoadManager.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/LoginWire.h"
#include "ostrel/login/UserIdentity.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/login/UserService.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/AttrValue.h"
#include "standin/BackendStandin.h"
#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using brimvale::standin::BackendStandin;
using brimvale::standin::LoopbackHttpServer;
using brimvale::test::LoginStorageFolder;
using namespace std::chrono_literals;
namespace wire = ostrel::login_wire;

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0f];
    }
    return out;
}

struct Result {
    bool arrived = false;
    int32_t code = -1;
    ostrel::Error error;
    std::string config;
    std::string user;
};

class LoginFixture : public brimvale::test::LoopbackHttpFixture {
protected:
    using Script = std::function<void(httplib::Response&)>;

    void addRoutes(LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/user/[^/]*/[^/]*/login", [this](const httplib::Request&, httplib::Response& response) {
                Script script;
                {
                    std::lock_guard lock(scriptMutex);
                    if (!scripts.empty()) {
                        script = std::move(scripts.front());
                        scripts.erase(scripts.begin());
                    }
                }
                if (script)
                    script(response);
                else
                    signedAnswer(response, 200, successBody(4242, "tok-scripted", "sess-scripted"));
            });
    }

    void SetUp() override
    {
        brimvale::test::writeFile(tempDir().file("standin.key"), "00112233445566778899aabbccddeeff00112233");
        BackendStandin::Options options;
        options.keyFile = tempDir().file("standin.key");
        options.logFile = tempDir().file("exchange.log");
        options.certDir = tempDir().file("cert");
        ASSERT_TRUE(standin.start(options)) << standin.error();
        key = standin.signingKey();
        ostrel::ServicesHttpSettings settings;
        settings.bootstrapKey = key;
        settings.setup = brimvale::test::fixedRequestSetup(".localhost");
        stack = ostrel::makeServicesHttpStack(
            std::make_shared<ostrel::CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<ostrel::CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);
        dispatcher = ostrel::KLDispatcher::create();
        folder = std::make_unique<LoginStorageFolder>(tempDir().path() / "store");
    }

    void TearDown() override
    {
        // SetUp may have returned early (the stand-in did not start): stop only what exists.
        if (service)
            service->shutdown();
        if (stack.main)
            stack.main->shutdown();
        if (stack.lowPriority)
            stack.lowPriority->shutdown();
        if (dispatcher)
            dispatcher->shutdown();
        standin.stop();
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    // A new run of the program: a user manager and login service over the storage folder,
    // sending to `baseUrl`.
    void startRun(const std::string& baseUrl)
    {
        if (service)
            service->shutdown();
        users = std::make_shared<ostrel::UserManager>();
        auto storage = folder->open();
        storageHandle = storage.get();
        users->setLoginStorage(std::move(storage));
        userService = std::make_shared<ostrel::UserService>();
        service = std::make_shared<ostrel::LoginService>();
        service->setUserManager(users);
        service->setUserService(userService);
        service->setHttpClient(stack.main);
        service->setMainDispatcher(dispatcher);
        service->setBaseUrl(baseUrl);
        service->setAnswerKey(key);
        service->installIdHooks();
        service->setRequestHook([this](ostrel::HttpRequest& request) {
            std::lock_guard lock(sentMutex);
            sent.push_back(request.getBodyParams());
        });
    }

    Result login()
    {
        auto result = std::make_shared<Result>();
        service->login(ostrel::Petition(),
            [result](ostrel::Petition& petition, int32_t code, const ostrel::AttrDictionary& data) {
                result->arrived = true;
                result->code = code;
                result->error = petition.getError();
                result->config = data.get("config").toString();
                result->user = data.get("user").toString();
            });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!result->arrived && std::chrono::steady_clock::now() < deadline) {
            dispatcher->update();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_TRUE(result->arrived);
        return *result;
    }

    void script(std::vector<Script> value)
    {
        std::lock_guard lock(scriptMutex);
        scripts = std::move(value);
    }

    // The value of the last parameter `name` of the n-th request sent.
    std::string sentParam(size_t index, const std::string& name)
    {
        std::lock_guard lock(sentMutex);
        std::string value = "<absent>";
        if (index < sent.size()) {
            for (const auto& [n, v] : sent[index]) {
                if (n == name)
                    value = v;
            }
        }
        return value;
    }

    static std::string successBody(int64_t id, const std::string& token, const std::string& session)
    {
        return R"({"user_id":)" + std::to_string(id) + R"(,"security_token":")" + token
            + R"(","session_id":")" + session + R"(","config":{"a":1},"user":{"timestamp":5}})";
    }

    void signedAnswer(httplib::Response& response, int status, const std::string& body) const
    {
        response.status = status;
        response.set_header("x-cv-sign", BackendStandin::hmacHex(key, body));
        response.set_content(body, "application/json");
    }

    Script answer(int status, std::string body)
    {
        return [this, status, body](httplib::Response& response) { signedAnswer(response, status, body); };
    }

    // Counts the stand-in's exchange-log lines that hold `text`.
    size_t logLines(const std::string& text) const
    {
        size_t count = 0;
        for (const auto& line : standin.exchangeLog())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    BackendStandin standin;
    std::string key;
    ostrel::ServicesHttpStack stack;
    std::shared_ptr<ostrel::KLDispatcher> dispatcher;
    std::unique_ptr<LoginStorageFolder> folder;
    std::shared_ptr<ostrel::UserManager> users;
    brimvale::test::CountingLoginStorage* storageHandle = nullptr;
    std::shared_ptr<ostrel::UserService> userService;
    std::shared_ptr<ostrel::LoginService> service;
    std::mutex scriptMutex;
    std::vector<Script> scripts;
    std::mutex sentMutex;
    std::vector<ostrel::HttpRequest::Pairs> sent;
};

using LoginEndToEnd = LoginFixture;
using LoginAnswer = LoginFixture;

TEST_F(LoginEndToEnd, FirstAndSecondRun)
{
    startRun(standin.httpUrl());
    EXPECT_EQ(service->currentUserId(), "");
    EXPECT_EQ(service->currentSessionId(), "");
    const uint64_t generated = users->userId();

    // First run: a new account under the id the user manager made.
    Result first = login();
    EXPECT_FALSE(first.error.isError()) << first.error.getDescription();
    EXPECT_EQ(first.code, 0);
    const auto accounts = standin.accounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(static_cast<uint64_t>(accounts[0].id), generated);
    EXPECT_TRUE(users->localUser().hasSession());
    int64_t storedId = 0;
    std::string storedToken;
    ASSERT_TRUE(storageHandle->getUserId(storedId));
    ASSERT_TRUE(storageHandle->getSecurityToken(storedToken));
    EXPECT_EQ(storedId, accounts[0].id);
    EXPECT_TRUE(sha256Hex(storedToken) == accounts[0].tokenSha256) << "the stored token is the answer's";
    EXPECT_EQ(folder->allStoredBytes().find(storedToken), std::string::npos)
        << "no stored file holds the token in clear";
    EXPECT_EQ(service->currentUserId(), std::to_string(generated));
    EXPECT_TRUE(sha256Hex(service->currentSessionId()) == accounts[0].sessionSha256);
    EXPECT_EQ(ostrel::hooks::userId(), std::to_string(generated));
    EXPECT_TRUE(ostrel::hooks::sessionId() == service->currentSessionId());
    auto realtime = service->realtimeLoginData();
    EXPECT_EQ(realtime->userId(), std::to_string(generated));
    EXPECT_TRUE(realtime->securityToken() == storedToken);
    EXPECT_NE(first.config.find("websocket_config"), std::string::npos) << "the login data keeps \"config\"";
    EXPECT_NE(first.user.find("timestamp"), std::string::npos) << "the login data keeps \"user\"";
    // Flags of an answer without them: the player may use the social network.
    EXPECT_TRUE(service->isFacebookEnabled());
    EXPECT_FALSE(userService->hasNoConsent());
    EXPECT_FALSE(userService->isUnderAgeOfConsent().has_value());

    // Second run over the same storage: the stored credentials, no new account, a new
    // session; a further login carries that session.
    const std::string firstSession = accounts[0].sessionSha256;
    startRun(standin.httpUrl());
    EXPECT_EQ(users->userId(), generated);
    EXPECT_EQ(service->currentUserId(), "");
    Result second = login();
    EXPECT_FALSE(second.error.isError()) << second.error.getDescription();
    EXPECT_EQ(sentParam(1, "user_id"), std::to_string(generated));
    EXPECT_TRUE(sentParam(1, "security_token") == storedToken);
    EXPECT_EQ(sentParam(1, "session_id"), "<absent>");
    const auto again = standin.accounts();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].sessionSha256, firstSession);
    const std::string secondSession = service->currentSessionId();
    Result third = login();
    EXPECT_FALSE(third.error.isError());
    EXPECT_TRUE(sentParam(2, "session_id") == secondSession);
    EXPECT_EQ(logLines("new account"), 1u);
}

TEST_F(LoginAnswer, RefusedTokenIsTriedSixTimesThenFails)
{
    startRun(standin.httpUrl());
    ASSERT_FALSE(login().error.isError());
    users->setSecurityToken("not-the-token");
    const std::string storedBefore = folder->allStoredBytes();
    const std::string idBefore = service->currentUserId();
    const Result refused = login();
    EXPECT_EQ(refused.error.getMessage(), "Invalid security token.");
    EXPECT_EQ(refused.error.getCode(), 13);
    EXPECT_EQ(refused.error.getDomain(), "LoginService");
    EXPECT_EQ(refused.code, ostrel::LoginService::kResultTokenInvalid);
    EXPECT_EQ(logLines("invalid security token"), 6u);
    EXPECT_TRUE(folder->allStoredBytes() == storedBefore);
    EXPECT_EQ(service->currentUserId(), idBefore);
}

TEST_F(LoginAnswer, ErrorTable)
{
    using K = wire::LoginAlertKind;
    using Override = BackendStandin::LoginOverride;
    struct Row {
        const char* name;
        Override change;
        std::string message; // empty: the response's error text
        int32_t code;
        K alert;
    };
    auto code = [](int value, int status = 0, std::string extra = "") {
        Override change;
        change.errorCode = value;
        change.errorMessage = "backend text";
        change.status = status;
        change.extraJson = std::move(extra);
        return change;
    };
    auto raw = [](int status, std::string body) {
        Override change;
        change.status = status;
        change.rawBody = std::move(body);
        return change;
    };
    const Row rows[] = {
        { "1", code(1), "Invalid client version", 1, K::Upgrade },
        { "2", code(2), "Could not load the user.", 2, K::Restart },
        { "3", code(3), "The game needs to be upgraded.", 3, K::Upgrade },
        { "4", code(4), "The platform is not supported.", 4, K::Restart },
        { "9", code(9), "Session is invalid.", 9, K::Restart },
        { "11", code(11), "Invalid privilege token.", 11, K::Restart },
        { "12", code(12), "User got temporarily banned by abuse control system.", 12, K::Restart },
        { "3 on a 200", code(3, 200), "The game needs to be upgraded.", 3, K::Upgrade },
        { "http_code", code(2, 0, R"({"http_code":503})"), "Could not load the user.", 503, K::Restart },
        { "unknown code keeps its message", code(77), "backend text", 77, K::Restart },
        { "unknown code without message", raw(400, R"({"error":{"code":78}})"), "", 78, K::Restart },
        { "503 without body", raw(503, ""), "", 503, K::Restart },
        { "500 with HTML", raw(500, "<html>down</html>"), "", 500, K::Restart },
        { "code not an integer", raw(400, R"({"error":{"code":"3"}})"), "", 400, K::Restart },
        { "200 with an error that is no dictionary", raw(200, R"({"error":"x"})"), "Could not load the user.",
            2, K::Restart },
    };
    startRun(standin.httpUrl());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = logLines("/login");
        standin.overrideNextLogin(row.change);
        const Result result = login();
        EXPECT_FALSE(standin.loginOverridePending());
        EXPECT_TRUE(result.error.isError());
        if (!row.message.empty()) {
            EXPECT_EQ(result.error.getMessage(), row.message);
        } else {
            EXPECT_FALSE(result.error.getMessage().empty());
        }
        EXPECT_EQ(result.error.getCode(), row.code);
        EXPECT_EQ(result.error.getDomain(), "LoginService");
        EXPECT_EQ(logLines("/login"), before + 1) << "no retry";
        EXPECT_EQ(ostrel::GameLoadManager::loginAlertKind(result.error), static_cast<int32_t>(row.alert));
        EXPECT_EQ(service->currentUserId(), "");
        EXPECT_FALSE(storageHandle->hasSecurityToken());
    }
    EXPECT_TRUE(standin.accounts().empty());
}

TEST_F(LoginEndToEnd, RefusedAnswersChangeNothing)
{
    using Override = BackendStandin::LoginOverride;
    startRun(standin.httpUrl());
    ASSERT_FALSE(login().error.isError());
    const std::string storedBefore = folder->allStoredBytes();
    const std::string idBefore = service->currentUserId();
    const std::string sessionBefore = service->currentSessionId();
    const std::string tokenBefore = users->securityToken();

    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep += "[";
    const std::string big = R"({"user_id":5151,"security_token":"t","session_id":"s","pad":")"
        + std::string(1 << 20, 'x') + R"(","user":)";
    auto signature = [](Override::Signature value) {
        Override change;
        change.signature = value;
        return change;
    };
    auto raw = [](std::string body) {
        Override change;
        change.rawBody = std::move(body);
        return change;
    };
    auto extra = [](std::string json) {
        Override change;
        change.extraJson = std::move(json);
        return change;
    };
    Override noSession;
    noSession.removedKeys = { "session_id" };
    struct Row {
        const char* name;
        Override change;
        std::string message;
        int32_t code;
    };
    const std::string couldNotLoad = "Could not load the user.";
    const Row rows[] = {
        { "wrong signature", signature(Override::Signature::Wrong), "Validation error: wrong signature",
            471 },
        { "no signature", signature(Override::Signature::Missing), "Validation error: no signature header",
            471 },
        { "empty body", raw(""), couldNotLoad, 2 },
        { "not JSON", raw("<html>hello</html>"), couldNotLoad, 2 },
        { "JSON list", raw(R"([{"user_id":5151}])"), couldNotLoad, 2 },
        { "deep nesting", raw(deep), couldNotLoad, 2 },
        { "1 MB of JSON, unfinished", raw(big), couldNotLoad, 2 },
        { "user_id as a string", extra(R"({"user_id":"5151"})"), couldNotLoad, 2 },
        { "user_id a fraction", extra(R"({"user_id":51.5})"), couldNotLoad, 2 },
        { "user_id 0", extra(R"({"user_id":0})"), couldNotLoad, 2 },
        { "user_id negative", extra(R"({"user_id":-4})"), couldNotLoad, 2 },
        { "user_id above int64", extra(R"({"user_id":92233720368547758070})"), couldNotLoad, 2 },
        { "token empty", extra(R"({"security_token":""})"), couldNotLoad, 2 },
        { "token a number", extra(R"({"security_token":5})"), couldNotLoad, 2 },
        { "session missing", noSession, couldNotLoad, 2 },
        { "session a number", extra(R"({"session_id":7})"), couldNotLoad, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin.overrideNextLogin(row.change);
        const Result result = login();
        EXPECT_FALSE(standin.loginOverridePending());
        EXPECT_EQ(result.error.getMessage(), row.message);
        EXPECT_EQ(result.error.getCode(), row.code);
        EXPECT_EQ(result.error.getDomain(), "LoginService");
        EXPECT_TRUE(folder->allStoredBytes() == storedBefore) << "the stored credentials are unchanged";
        EXPECT_TRUE(users->securityToken() == tokenBefore);
        EXPECT_EQ(service->currentUserId(), idBefore);
        EXPECT_TRUE(service->currentSessionId() == sessionBefore);
    }

    // A credential write that fails: an answer with another token, whose one write is
    // refused. The previous pair stays.
    {
        SCOPED_TRACE("write failure");
        standin.overrideNextLogin(extra(R"({"security_token":"tok-other"})"));
        storageHandle->refuseWrite = 1;
        const Result result = login();
        EXPECT_EQ(result.error.getMessage(), couldNotLoad);
        EXPECT_EQ(result.error.getCode(), 2);
        EXPECT_TRUE(folder->allStoredBytes() == storedBefore);
        EXPECT_TRUE(users->securityToken() == tokenBefore);
        EXPECT_EQ(service->currentUserId(), idBefore);
    }

    // A late answer: the first login's answer, delayed and with another token, comes
    // after a second login completed; the stored token is the second one.
    {
        SCOPED_TRACE("late answer");
        Override late = extra(R"({"security_token":"tok-late"})");
        late.delay = 400ms;
        standin.overrideNextLogin(late);
        service->login(ostrel::Petition(), {});
        while (standin.loginOverridePending())
            std::this_thread::sleep_for(2ms);
        const Result second = login();
        EXPECT_FALSE(second.error.isError()) << second.error.getDescription();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (logLines("answer overridden") < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < 5; ++i)
            dispatcher->update();
        std::string storedToken;
        ASSERT_TRUE(folder->open()->getSecurityToken(storedToken));
        EXPECT_TRUE(storedToken == tokenBefore) << "the second login's token, not the late one";
        const auto accounts = standin.accounts();
        ASSERT_EQ(accounts.size(), 1u);
        EXPECT_NE(service->currentSessionId(), sessionBefore);
    }
}

TEST_F(LoginAnswer, FlagsOfASuccessfulAnswer)
{
    struct Row {
        const char* name;
        std::string extra;
        bool facebook;
        bool noConsent;
        std::optional<bool> underAge;
        bool tapresearchExcluded;
        std::string privilegedToken;
        uint64_t privilegedId;
        bool banned = false;
        bool agreementPending = false;
    };
    const Row rows[] = {
        { "nothing", "", true, false, std::nullopt, false, "", 0 },
        { "anonymous", R"(,"is_anonymous":true)", false, true, std::nullopt, false, "", 0 },
        { "explicit flags win", R"(,"is_anonymous":true,"enable_facebook":true,"videoads_gdpr_consent":true)",
            true, false, std::nullopt, false, "", 0 },
        { "no consent, under age, no tapresearch",
            R"(,"videoads_gdpr_consent":false,"is_under_age_of_consent":true,"exclude_tapresearch":true)",
            true, true, true, true, "", 0 },
        { "privileged user", R"(,"privilegedToken":"pt","userId":"18446744073709551615")", true, false,
            std::nullopt, false, "pt", 18446744073709551615ull },
        { "privileged user with an unreadable id", R"(,"privilegedToken":"pt","userId":"12x")", true, false,
            std::nullopt, false, "", 0 },
        { "ban and agreement of the wrong kind", R"(,"ban_info":[1,2],"legal_agreement":"yes")", true, false,
            std::nullopt, false, "", 0 },
        { "ban and agreement", R"(,"ban_info":{"type":1},"legal_agreement":{"display":true})", true, false,
            std::nullopt, false, "", 0, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startRun(plainServer().baseUrl());
        std::string body = successBody(61, "tok", "sess");
        body.insert(body.size() - 1, row.extra);
        script({ answer(200, body) });
        const Result result = login();
        ASSERT_FALSE(result.error.isError()) << result.error.getDescription();
        EXPECT_EQ(service->isFacebookEnabled(), row.facebook);
        EXPECT_EQ(userService->hasNoConsent(), row.noConsent);
        EXPECT_EQ(userService->isUnderAgeOfConsent(), row.underAge);
        ostrel::UserIdentity& identity = users->identity();
        EXPECT_EQ(identity.isTapresearchExcluded(), row.tapresearchExcluded);
        EXPECT_EQ(identity.isFacebookEnabled(), row.facebook);
        EXPECT_TRUE(identity.getPrivilegedToken() == row.privilegedToken);
        EXPECT_EQ(identity.getPrivilegedUserId(), row.privilegedId);
        EXPECT_EQ(service->getBanInfo().isBanned(), row.banned);
        EXPECT_EQ(service->isLegalAgreementPending(), row.agreementPending);
    }
}

TEST_F(LoginAnswer, CancelledLoginChangesNothing)
{
    startRun(plainServer().baseUrl());
    script({ [&](httplib::Response& response) {
        plainServer().sleepUnlessStopped(200ms);
        signedAnswer(response, 200, successBody(71, "tok", "sess"));
    } });
    bool called = false;
    ostrel::Petition petition = service->login(ostrel::Petition(),
        [&](ostrel::Petition&, int32_t, const ostrel::AttrDictionary&) { called = true; });
    petition.cancel();
    std::this_thread::sleep_for(400ms);
    for (int i = 0; i < 5; ++i)
        dispatcher->update();
    EXPECT_FALSE(called);
    EXPECT_EQ(service->currentUserId(), "");
    EXPECT_FALSE(storageHandle->hasSecurityToken());
}

// Readers on worker threads see the current ids whole while logins complete and fail.
TEST_F(LoginAnswer, CurrentIdsAnyThread)
{
    startRun(plainServer().baseUrl());
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    std::atomic<long> reads { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                auto user = service->loggedInUser();
                const std::string id = ostrel::hooks::userId();
                const std::string session = ostrel::hooks::sessionId();
                if (user && user->sessionId != "sess-" + user->userId)
                    ++torn;
                if (!id.empty() && session.rfind("sess-", 0) != 0)
                    ++torn;
                ++reads;
            }
        });
    }
    for (int i = 1; i <= 8; ++i) {
        const int64_t id = 100 + i;
        if (i % 2 == 0)
            script({ answer(400, R"({"error":{"code":2}})") });
        else
            script(
                { answer(200, successBody(id, "tok-" + std::to_string(id), "sess-" + std::to_string(id))) });
        const Result result = login();
        EXPECT_EQ(result.error.isError(), i % 2 == 0);
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(service->currentUserId(), "107");
    EXPECT_EQ(service->currentSessionId(), "sess-107");
}

} // namespace
