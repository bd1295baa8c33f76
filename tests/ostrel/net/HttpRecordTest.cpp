#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandPacket, RequestFormParametersAndRedactedDump)
{
    ostrel::HttpRequest request("https://backend.example/packet/execution", ostrel::HttpRequest::POST);
    request.addParam("userId", "42");
    request.addParam("sessionId", "s3cr3t-session");
    request.addParam("user_key", "s3cr3t-session");
    request.addParam("data", "{\"first_number\":1};signature");
    request.addParam("mobileenv", "windows");
    EXPECT_EQ(request.getHeader("content-type"), "application/x-www-form-urlencoded");
    const std::string body = request.getBody().toString();
    EXPECT_EQ(body.rfind("userId=42&sessionId=s3cr3t-session&user_key=", 0), 0u) << body;
    EXPECT_NE(body.find("data=%7B%22first_number%22%3A1%7D%3Bsignature"), std::string::npos) << body;

    const std::string dump = request.dump();
    EXPECT_EQ(dump.find("s3cr3t"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("signature"), std::string::npos) << dump;
    EXPECT_NE(dump.find("userId=42"), std::string::npos);
    EXPECT_NE(dump.find("mobileenv=windows"), std::string::npos);

    request.addParam("userId", "43", true);
    EXPECT_EQ(request.getParam("userId"), "43");

    ostrel::HttpRequest get("https://x/y", ostrel::HttpRequest::GET);
    get.addParam("q", "1");
    EXPECT_TRUE(get.getBody().isEmpty());
    EXPECT_EQ(get.getQueryParams().size(), 1u);
}

TEST(CommandPacket, ResponseStatusRules)
{
    ostrel::HttpResponse ok(204);
    EXPECT_EQ(ok.getStatusText(), "");
    EXPECT_FALSE(ok.hasError());
    EXPECT_FALSE(ok.getError().isError());

    ostrel::HttpResponse missing(404);
    EXPECT_EQ(missing.getError().getDescription(), "404: Not found (HttpResponse)");
    missing.setStatus(418);
    EXPECT_EQ(missing.getStatusText(), "Not found"); // unknown codes keep the text

    ostrel::HttpResponse transport(200);
    transport.setError("x");
    EXPECT_EQ(transport.getStatus(), 999);
    for (uint16_t status : { 408, 475, 477, 503 })
        EXPECT_TRUE(ostrel::HttpResponse(status).isTransient()) << status;
    EXPECT_FALSE(ostrel::HttpResponse(500).isTransient());
    EXPECT_TRUE(ostrel::HttpResponse(500).isServerError());
}

} // namespace
