#include "FakeHttpClient.h"
#include "ParkedHttpClient.h"
#include "TestRequestSetup.h"

#include "ostrel/net/RequestSetup.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/net/SetupHttpClient.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using brimvale::test::FakeHttpClient;
using brimvale::test::ParkedHttpClient;
using ostrel::HttpRequest;
using ostrel::HttpResponse;

const std::vector<std::string> kAllNames = { "userId", "sessionId", "platform", "platform_store", "mobileenv",
    "language", "os", "mobileBundleVersion", "mobileTextureVersion", "shortClientVersion", "country_code",
    "device", "device_uid", "device_aid", "device_aid_enabled", "device_vendor_id" };

ostrel::RequestSetupSettings fixedSettings(const std::string& suffix)
{
    return brimvale::test::fixedRequestSetup(suffix);
}

std::vector<std::string> names(const HttpRequest::Pairs& pairs)
{
    std::vector<std::string> out;
    for (const auto& pair : pairs)
        out.push_back(pair.first);
    return out;
}

// The login session's ids, installed the way the login service installs them.
class SetupClient : public ::testing::Test {
protected:
    void SetUp() override { setIds("", ""); }
    void TearDown() override
    {
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
    }
    static void setIds(std::string user, std::string session)
    {
        ostrel::hooks::userId.install([user] { return user; });
        ostrel::hooks::sessionId.install([session] { return session; });
    }
};

TEST_F(SetupClient, ParamTable)
{
    const std::vector<std::string> withoutIds(kAllNames.begin() + 2, kAllNames.end());
    struct Row {
        const char* name;
        const char* url;
        HttpRequest::Method method;
        const char* suffix;
        bool simpleBackend;
        const char* user;
        const char* session;
        bool presetPlatform;
        std::vector<std::string> expected; // names added, in order, after the request's own
    };
    const Row rows[] = {
        { "loopback backend, logged in", "http://localhost:8123/x", HttpRequest::POST, ".localhost", false,
            "u7", "s9", false, kAllNames },
        { "no session yet", "http://localhost/x", HttpRequest::POST, ".localhost", false, "", "", false,
            withoutIds },
        { "backend subdomain", "https://api.EXAMPLE.net/v1", HttpRequest::POST, ".example.net", false, "u7",
            "s9", false, kAllNames },
        { "preset platform kept", "https://api.example.net/v1", HttpRequest::POST, ".example.net", false,
            "u7", "s9", true,
            [] {
                auto v = kAllNames;
                std::erase(v, std::string("platform"));
                return v;
            }() },
        { "simple backend", "https://api.example.net/v1", HttpRequest::POST, ".example.net", true, "u7", "s9",
            false, {} },
        { "other host", "https://graph.social.example/me", HttpRequest::POST, ".example.net", false, "u7",
            "s9", false, {} },
        { "host only containing the suffix", "https://backend.example.net.evil.org/x", HttpRequest::POST,
            ".example.net", false, "u7", "s9", false, {} },
        { "suffix without a dot in front", "https://notexample.net/x", HttpRequest::POST, ".example.net",
            false, "u7", "s9", false, {} },
        { "no host", "http:///x", HttpRequest::POST, ".example.net", false, "u7", "s9", false, {} },
        { "user part naming the backend", "https://api.example.net@evil.org/x", HttpRequest::POST,
            ".example.net", false, "u7", "s9", false, {} },
        { "GET to the backend", "https://api.example.net/v1?a=1", HttpRequest::GET, ".example.net", false,
            "u7", "s9", false,
            [] {
                auto v = kAllNames;
                v.insert(v.begin(), "a");
                return v;
            }() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setIds(row.user, row.session);
        auto settings = fixedSettings(row.suffix);
        settings.simpleBackend = row.simpleBackend;
        auto inner = std::make_shared<FakeHttpClient>();
        ostrel::SetupHttpClient client(inner, ostrel::makeRequestSetup(settings));

        HttpRequest request(row.url, row.method);
        if (row.presetPlatform)
            request.addParam("platform", "console");
        HttpResponse out;
        client.requestSync(request, out);
        ASSERT_EQ(inner->sentRequests().size(), 1u);
        const HttpRequest sent = inner->sentRequests()[0];

        const bool isGet = row.method == HttpRequest::GET;
        const auto& added = isGet ? sent.getQueryParams() : sent.getBodyParams();
        auto expected = row.expected;
        if (row.presetPlatform)
            expected.insert(expected.begin(), "platform");
        EXPECT_EQ(names(added), expected);
        EXPECT_TRUE((isGet ? sent.getBodyParams() : sent.getQueryParams()).empty());
        EXPECT_FLOAT_EQ(sent.getTimeout(), 60);
        if (row.presetPlatform) {
            EXPECT_EQ(sent.getParam("platform"), "console");
        }
        if (!row.expected.empty()) {
            EXPECT_EQ(sent.getParam("mobileenv"), "windows");
            EXPECT_EQ(sent.getParam("device_aid_enabled"), "false");
            EXPECT_EQ(sent.getParam("device_vendor_id"), "vendor-1");
        }
        if (isGet) {
            EXPECT_NE(sent.getUrl(), row.url);
            EXPECT_NE(sent.getUrl().find("?a=1&userId=u7&sessionId=s9&platform=windows"), std::string::npos)
                << sent.getUrl();
        }
        if (!row.expected.empty() && row.user[0] != '\0') {
            EXPECT_EQ(sent.getParam("sessionId"), "s9");
        }
    }
}

TEST_F(SetupClient, TimeoutDefaultAndExtraSetup)
{
    auto settings = fixedSettings(".example.net");
    std::vector<std::string> order;
    settings.extraSetup = [&](HttpRequest& request) {
        order.push_back("extra, timeout " + std::to_string(static_cast<int>(request.getTimeout())));
        request.addParam("apps_checked", "1");
    };
    auto inner = std::make_shared<FakeHttpClient>();
    ostrel::SetupHttpClient client(inner, ostrel::makeRequestSetup(settings));
    for (float timeout : { 30.f, 0.f }) {
        HttpRequest request("https://cdn.other.org/a", HttpRequest::POST);
        request.setTimeout(timeout);
        HttpResponse out;
        client.requestSync(request, out);
    }
    const auto sent = inner->sentRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FLOAT_EQ(sent[0].getTimeout(), 30);
    EXPECT_FLOAT_EQ(sent[1].getTimeout(), 60);
    EXPECT_EQ(sent[1].getParam("apps_checked"), "1");
    EXPECT_EQ(order, (std::vector<std::string> { "extra, timeout 30", "extra, timeout 0" }));
}

TEST_F(SetupClient, CancelledPetitionSkipsCallbackButRunsResponseHook)
{
    auto inner = std::make_shared<ParkedHttpClient>();
    int hookRuns = 0;
    ostrel::SetupHttpClient client(
        inner, ostrel::makeRequestSetup(fixedSettings(".example.net")), [&](HttpResponse& response) {
            ++hookRuns;
            response.addHeader("X-Seen", "1");
        });
    std::vector<std::string> seen;
    auto callback = [&](const HttpResponse& response, ostrel::Petition&) {
        seen.push_back(response.getHeader("X-Seen"));
    };
    ostrel::Petition cancelled
        = client.request(HttpRequest("https://api.example.net/a", HttpRequest::GET), callback);
    ostrel::Petition kept
        = client.request(HttpRequest("https://api.example.net/b", HttpRequest::GET), callback);
    cancelled.cancel();
    inner->answer(HttpResponse(200));
    inner->answer(HttpResponse(200));
    EXPECT_EQ(hookRuns, 2);
    EXPECT_EQ(seen, (std::vector<std::string> { "1" }));
    EXPECT_TRUE(kept.isOver());

    client.shutdown();
    EXPECT_TRUE(inner->isShutdown());
    bool called = false;
    ostrel::Petition late = client.request(HttpRequest("https://api.example.net/c", HttpRequest::GET),
        [&](const HttpResponse&, ostrel::Petition&) { called = true; });
    EXPECT_EQ(late.getError().getMessage(), "Service shutdown");
    EXPECT_FALSE(called);
}

// A hook the start-up never installed is a fault: loud in debug builds, and in release
// builds the ids count as not available, never a bare bad_function_call.
TEST_F(SetupClient, UninstalledHookIsNamedNotCalled)
{
    ostrel::hooks::userId.uninstall();
    EXPECT_THROW(ostrel::hooks::userId(), std::logic_error);
    try {
        ostrel::hooks::userId();
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("userId"), std::string::npos);
    }
    auto setup = ostrel::makeRequestSetup(fixedSettings(".example.net"));
    HttpRequest request("https://api.example.net/a", HttpRequest::POST);
    EXPECT_DEBUG_DEATH(setup(request), "not installed");
#ifdef NDEBUG
    EXPECT_FALSE(request.hasParam("userId"));
    EXPECT_TRUE(request.hasParam("platform"));
#endif
}

// The two services clients as the bootstrap stacks them: the main one signs the final
// form body (standard parameters included) with the bootstrap key; the low-priority one
// only sets requests up.
class ClientStack : public SetupClient { };

TEST_F(ClientStack, MainSignsFinalBodyLowPriorityDoesNot)
{
    setIds("u7", "s9");
    const std::string bootstrapKey(20, '\x0b');
    ostrel::ServicesHttpSettings settings;
    settings.bootstrapKey = bootstrapKey;
    settings.setup = fixedSettings(".example.net");
    auto mainTransport = std::make_shared<FakeHttpClient>();
    auto lowTransport = std::make_shared<FakeHttpClient>();
    auto stack = ostrel::makeServicesHttpStack(mainTransport, lowTransport, settings);

    HttpRequest request("https://api.example.net/login", HttpRequest::POST);
    request.addParam("token", "t");
    HttpResponse out;
    mainTransport->push(200, "{}"); // unsigned: answers are not checked on this stack
    stack.main->requestSync(request, out);
    EXPECT_EQ(out.getStatus(), 200);
    EXPECT_EQ(out.getBodyText(), "{}");
    stack.lowPriority->requestSync(request, out);

    ASSERT_EQ(mainTransport->sentRequests().size(), 1u);
    const HttpRequest sent = mainTransport->sentRequests()[0];
    const std::string body = sent.getBody().toString();
    EXPECT_EQ(names(sent.getBodyParams()).size(), 17u);
    EXPECT_EQ(sent.getParam("userId"), "u7");
    uint8_t mac[32];
    ostrel::hmacSha256(bootstrapKey.data(), bootstrapKey.size(), body.data(), body.size(), mac, 32);
    EXPECT_EQ(sent.getHeader("x-cv-sign"), ostrel::toHex(mac, 32));
    EXPECT_EQ(sent.getHeader("X-Accept"), "cv-sign");

    ASSERT_EQ(lowTransport->sentRequests().size(), 1u);
    const HttpRequest low = lowTransport->sentRequests()[0];
    EXPECT_EQ(low.getParam("sessionId"), "s9");
    EXPECT_FALSE(low.hasHeader("x-cv-sign"));
    EXPECT_FALSE(low.hasHeader("X-Accept"));

    stack.main->shutdown();
    stack.lowPriority->shutdown();
    EXPECT_TRUE(mainTransport->isShutdown());
    EXPECT_TRUE(lowTransport->isShutdown());
}

} // namespace
