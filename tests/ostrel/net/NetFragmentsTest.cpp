#include "ostrel/login/PlatformAzureAD.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

TEST(NetFragments, LastQueryParameterAndHeaderWin)
{
    HttpRequest request("https://api.example.net/link?id=1&other=x&id=2", HttpRequest::GET);
    EXPECT_EQ(request.getQueryParam("id"), "2");
    EXPECT_EQ(request.getParam("id"), "2");
    EXPECT_EQ(request.getQueryParam("missing"), "");

    HttpResponse response;
    response.addHeader("ETag", "a");
    response.addHeader("Other", "x");
    response.addHeader("etag", "b");
    for (const char* name : { "Etag", "ETAG", "etag" })
        EXPECT_EQ(response.getHeader(name), "b") << name;
    EXPECT_EQ(response.getHeader("Content-Length"), "");
}

TEST(NetFragments, AzureStateEmitsOnlyOnChange)
{
    PlatformAzureAD azure;
    int emitted = 0;
    auto connection = azure.stateChanged.connect([&] { ++emitted; });
    azure.setState(0);
    EXPECT_EQ(emitted, 0);
    azure.setState(2);
    azure.setState(2);
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(azure.getState(), 2);
    connection.disconnect();
}

} // namespace
