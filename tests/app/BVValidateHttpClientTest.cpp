#include "../ostrel/net/FakeHttpClient.h"

#include "app/BVValidateHttpClient.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using brimvale::BVValidateHttpClient;
using brimvale::test::FakeHttpClient;

// A 20-byte key, as the game's.
const std::string kGameKey = "brimvale-test-key-20";

struct Recorded {
    std::vector<std::pair<std::string, std::string>> popups;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

std::shared_ptr<BVValidateHttpClient> makeClient(std::shared_ptr<FakeHttpClient> inner, Recorded& recorded)
{
    return std::make_shared<BVValidateHttpClient>(
        inner, kGameKey,
        [&recorded](const std::string& message, const std::string& title) {
            recorded.popups.emplace_back(message, title);
        },
        [&recorded](const std::string& name, const ostrel::AttrDictionary& params) {
            recorded.events.emplace_back(name, params.toStringMap());
        });
}

ostrel::HttpRequest packet()
{
    ostrel::HttpRequest request("http://localhost/vazaruvederi/packet/execution", ostrel::HttpRequest::POST);
    request.addParam("data", R"({"first_number":1})");
    return request;
}

std::string sign(const std::string& body)
{
    uint8_t mac[32];
    ostrel::hmacSha256(kGameKey.data(), kGameKey.size(), body.data(), body.size(), mac, 32);
    return ostrel::toHex(mac, 32);
}

TEST(GameValidateClient, WrongSignatureShowsOnePopupAndRecordsEachError)
{
    auto inner = std::make_shared<FakeHttpClient>();
    Recorded recorded;
    auto client = makeClient(inner, recorded);

    const std::string body = R"({"response":[]})";
    inner->push(200, body, { { "x-cv-sign", sign(body) } });
    inner->push(200, body, { { "x-cv-sign", sign("forged") } });
    inner->push(200, body, { { "x-cv-sign", sign("forged") } });
    inner->push(503, "");

    ostrel::HttpResponse good;
    client->requestSync(packet(), good);
    EXPECT_EQ(good.getStatus(), 200);
    EXPECT_TRUE(recorded.popups.empty());
    // The packet went out signed with the game key.
    const std::string data = R"({"first_number":1})";
    EXPECT_EQ(inner->sentRequests()[0].getParam("data"), sign(data) + ";" + data);

    ostrel::HttpResponse bad;
    client->requestSync(packet(), bad);
    EXPECT_EQ(bad.getStatus(), 471);
    EXPECT_TRUE(bad.getBody().isEmpty());
    ASSERT_EQ(recorded.popups.size(), 1u);
    EXPECT_EQ(recorded.popups[0],
        std::make_pair(
            std::string("Mac key received is different than expected"), std::string("Incorrect Mac Key")));
    ASSERT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(recorded.events[0].first, "message");
    const std::map<std::string, std::string> expected = {
        { "error_command_info", "Mac key received is different than expected" },
        { "error_description", "Validation error: wrong signature (ValidateHttpClient)" },
        { "error_code", "471" },
        { "error_message", "" },
    };
    EXPECT_EQ(recorded.events[0].second, expected);
    EXPECT_TRUE(client->isValidationRestartPending());

    // A second 471 before the restart: its event, but no second popup.
    client->requestSync(packet(), bad);
    EXPECT_EQ(recorded.popups.size(), 1u);
    EXPECT_EQ(recorded.events.size(), 2u);

    // Other failures are the queue's business.
    client->clearValidationRestartPending();
    ostrel::HttpResponse unavailable;
    client->requestSync(packet(), unavailable);
    EXPECT_EQ(unavailable.getStatus(), 503);
    EXPECT_EQ(recorded.popups.size(), 1u);
    EXPECT_EQ(recorded.events.size(), 2u);
}

TEST(GameValidateClient, NothingAfterShutdown)
{
    auto inner = std::make_shared<FakeHttpClient>();
    Recorded recorded;
    auto client = makeClient(inner, recorded);
    client->shutdown();
    inner->push(200, "{}", { { "x-cv-sign", sign("forged") } });
    ostrel::HttpResponse out(204);
    client->requestSync(packet(), out);
    EXPECT_EQ(out.getStatus(), 204);
    EXPECT_TRUE(inner->sentRequests().empty());
    EXPECT_TRUE(recorded.popups.empty());
    EXPECT_TRUE(recorded.events.empty());
}

} // namespace
