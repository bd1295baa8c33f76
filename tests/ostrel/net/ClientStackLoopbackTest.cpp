// The services clients as the bootstrap stacks them, over libcurl against the loopback
// server: what the backend receives from the main and the low-priority client.
#include "TestRequestSetup.h"

#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/ServicesHttpStack.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"
#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ClientStack : public brimvale::test::LoopbackHttpFixture {
protected:
    void SetUp() override
    {
        ostrel::hooks::userId.install([] { return std::string("u7"); });
        ostrel::hooks::sessionId.install([] { return std::string("s9"); });
    }
    void TearDown() override
    {
        ostrel::hooks::userId.uninstall();
        ostrel::hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }
};

TEST_F(ClientStack, LoopbackSeesStandardParamsAndBodySignature)
{
    const std::string bootstrapKey = "Jefe";
    ostrel::ServicesHttpSettings settings;
    settings.bootstrapKey = bootstrapKey;
    settings.setup = brimvale::test::fixedRequestSetup(".localhost");
    auto stack
        = ostrel::makeServicesHttpStack(std::make_shared<ostrel::CurlHttpClient>("ServicesCurlHttpClient"),
            std::make_shared<ostrel::CurlHttpClient>("ServicesLowPrioCurlHttpClient"), settings);

    ostrel::HttpRequest request(plainServer().url("/echo"), ostrel::HttpRequest::POST);
    request.addParam("token", "a b;c");
    ostrel::HttpResponse mainOut;
    stack.main->requestSync(request, mainOut);
    EXPECT_EQ(mainOut.getStatus(), 200) << mainOut.getErrorText();
    ostrel::HttpResponse lowOut;
    stack.lowPriority->requestSync(request, lowOut);
    EXPECT_EQ(lowOut.getStatus(), 200) << lowOut.getErrorText();

    const auto arrived = plainServer().requests();
    ASSERT_EQ(arrived.size(), 2u);
    const auto& main = arrived[0];
    uint8_t mac[32];
    ostrel::hmacSha256(bootstrapKey.data(), bootstrapKey.size(), main.body.data(), main.body.size(), mac, 32);
    EXPECT_EQ(main.header("x-cv-sign"), ostrel::toHex(mac, 32));
    EXPECT_EQ(main.header("X-Accept"), "cv-sign");
    EXPECT_EQ(main.body.rfind("token=a%20b%3Bc&userId=u7&sessionId=s9&platform=windows&", 0), 0u)
        << main.body;
    EXPECT_NE(main.body.find("&device_vendor_id=vendor-1"), std::string::npos) << main.body;

    const auto& low = arrived[1];
    EXPECT_EQ(low.body, main.body);
    EXPECT_EQ(low.headerCount("x-cv-sign"), 0u);
    EXPECT_EQ(low.headerCount("X-Accept"), 0u);

    stack.main->shutdown();
    stack.lowPriority->shutdown();
}

} // namespace
