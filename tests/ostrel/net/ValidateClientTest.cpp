#include "FakeHttpClient.h"
#include "ParkedHttpClient.h"

#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using brimvale::test::FakeHttpClient;
using brimvale::test::ParkedHttpClient;
using ostrel::HttpRequest;
using ostrel::HttpResponse;
using ostrel::ValidateHttpClient;

// RFC 4231 case 2.
const std::string kKey = "Jefe";

std::string mac(const std::string& text)
{
    uint8_t out[32];
    ostrel::hmacSha256(kKey.data(), kKey.size(), text.data(), text.size(), out, 32);
    return ostrel::toHex(out, 32);
}

std::string upper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::shared_ptr<ValidateHttpClient> makeClient(std::shared_ptr<ostrel::IHttpClient> inner)
{
    auto client = std::make_shared<ValidateHttpClient>(std::move(inner), kKey);
    client->addSignedParam("data");
    return client;
}

HttpRequest packetRequest(const char* data)
{
    HttpRequest request("https://game.example.net/packet", HttpRequest::POST);
    request.addParam("userId", "u1");
    if (data)
        request.addParam("data", data);
    return request;
}

TEST(ValidateClient, SignVerifyTable)
{
    // Signing: the "data" value becomes signature ";" value, earlier pairs go, and the
    // answer is asked to be signed.
    struct SignRow {
        const char* data;
        const char* expected;
    };
    const SignRow signRows[] = {
        { "what do ya want for nothing?",
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843;what do ya want for nothing?" },
        { "abc", "7cf4ec4f741f51cb0d887013c46251d6f4175643c4f422906a1aaec688cc13e8;abc" },
        { nullptr, "923598ca6d64af2a5dba79dcd021a8a0fe5c5f557519adaaf0ad532d4506dd30;" },
    };
    auto client = makeClient(std::make_shared<FakeHttpClient>());
    for (const auto& row : signRows) {
        HttpRequest request = packetRequest(row.data);
        if (row.data)
            request.addParam("data", row.data); // a duplicate pair, also replaced
        const HttpRequest signedRequest = client->signRequest(request);
        int dataPairs = 0;
        for (const auto& [name, value] : signedRequest.getBodyParams())
            dataPairs += name == "data";
        EXPECT_EQ(dataPairs, 1) << row.expected;
        EXPECT_EQ(signedRequest.getParam("data"), row.expected);
        EXPECT_EQ(signedRequest.getParam("userId"), "u1");
        EXPECT_EQ(signedRequest.getHeader("X-Accept"), "cv-sign");
        EXPECT_FALSE(signedRequest.hasHeader("x-cv-sign"));
    }

    EXPECT_TRUE(
        ValidateHttpClient::looksLikeSignature(upper(mac("abc")).substr(0, 32) + mac("abc").substr(32)));
    EXPECT_FALSE(ValidateHttpClient::looksLikeSignature(mac("abc").substr(1)));
    EXPECT_FALSE(ValidateHttpClient::looksLikeSignature(mac("abc") + "0"));

    // Body signing covers the incoming body, before "data" was rewritten.
    {
        auto bodyClient = makeClient(std::make_shared<FakeHttpClient>());
        bodyClient->setSignBody(true);
        const HttpRequest request = packetRequest("abc");
        const std::string original = request.getBody().toString();
        const HttpRequest signedRequest = bodyClient->signRequest(request);
        EXPECT_EQ(signedRequest.getHeader("x-cv-sign"), mac(original));

        bodyClient->setBodySignatureInBody(true);
        HttpRequest raw("https://game.example.net/blob", HttpRequest::PUT);
        raw.setBody(ostrel::Data(std::string("payload")));
        const HttpRequest inBody = bodyClient->signRequest(raw);
        EXPECT_EQ(inBody.getBody().toString(), mac("payload") + ";payload");
        EXPECT_FALSE(inBody.hasHeader("x-cv-sign"));
    }

    // Verification: status, headers and body in; validity, status, error and the body the
    // caller sees out.
    const std::string body = R"({"response":[]})";
    const std::string fortyBytes(40, 'x');
    struct VerifyRow {
        const char* name;
        uint16_t status;
        HttpResponse::Pairs headers;
        std::string body;
        bool bodyMode;
        bool validate;
        bool valid;
        uint16_t outStatus;
        std::string error;
        std::string outBody;
    };
    const std::string wrong = "Validation error: wrong signature (ValidateHttpClient)";
    const std::string noHeader = "Validation error: no signature header (ValidateHttpClient)";
    const std::string noBodySig = "Validation error: no signature in body (ValidateHttpClient)";
    const VerifyRow rows[] = {
        { "signed", 200, { { "x-cv-sign", mac(body) } }, body, false, true, true, 200, "", body },
        { "capitalised header", 200, { { "X-CV-SIGN", mac(body) } }, body, false, true, true, 200, "", body },
        { "upper-case digits", 200, { { "x-cv-sign", upper(mac(body)) } }, body, false, true, false, 471,
            wrong, "" },
        { "wrong signature", 200, { { "x-cv-sign", mac("other") } }, body, false, true, false, 471, wrong,
            "" },
        { "63 digits", 200, { { "x-cv-sign", mac(body).substr(1) } }, body, false, true, false, 471, wrong,
            "" },
        { "65 digits", 200, { { "x-cv-sign", mac(body) + "0" } }, body, false, true, false, 471, wrong, "" },
        { "missing header", 200, {}, body, false, true, false, 471, noHeader, "" },
        { "empty body, any value", 200, { { "x-cv-sign", "nonsense" } }, "", false, true, true, 200, "", "" },
        { "empty body, no header", 200, {}, "", false, true, false, 471, noHeader, "" },
        { "server error passes unchanged", 500, {}, "oops", false, true, false, 500, "", "oops" },
        { "checks off", 200, {}, body, false, false, true, 200, "", body },
        { "body mode, short body", 200, {}, fortyBytes, true, true, false, 471, noBodySig, "" },
        { "body mode, signed", 200, {}, mac(body) + ";" + body, true, true, true, 200, "", body },
        { "body mode, wrong", 200, {}, mac("x") + ";" + body, true, true, false, 471, wrong, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto inner = std::make_shared<FakeHttpClient>();
        auto verifier = makeClient(inner);
        verifier->setBodySignatureInBody(row.bodyMode);
        verifier->setValidateResponses(row.validate);

        // Through requestSync and through the callback form: the same result.
        inner->push(row.status, row.body, row.headers);
        inner->push(row.status, row.body, row.headers);
        HttpResponse out;
        verifier->requestSync(packetRequest("abc"), out);
        int calls = 0;
        HttpResponse viaCallback;
        verifier->request(packetRequest("abc"), [&](const HttpResponse& response, ostrel::Petition&) {
            ++calls;
            viaCallback = response;
        });
        EXPECT_EQ(calls, 1);
        for (const HttpResponse* response : { &out, &viaCallback }) {
            EXPECT_EQ(response->getStatus(), row.outStatus);
            EXPECT_EQ(response->getBodyText(), row.outBody);
            if (!row.error.empty()) {
                EXPECT_EQ(response->getErrorText(), row.error);
            }
        }
        if (row.outStatus == 471) {
            EXPECT_EQ(out.getStatusText(), "Validation");
        }

        HttpResponse direct(row.status);
        for (const auto& [name, value] : row.headers)
            direct.addHeader(name, value);
        EXPECT_EQ(verifier->validateResponse(direct, ostrel::Data(row.body)), row.valid);
    }
}

// Streams a prepared body in chunks of the given sizes, then a finished notice without
// bytes, as the curl client does.
class ChunkingHttpClient : public ostrel::IHttpClient {
public:
    ChunkingHttpClient(std::string body_, std::vector<size_t> sizes_, HttpResponse::Pairs headers_ = {})
        : body(std::move(body_))
        , sizes(std::move(sizes_))
        , headers(std::move(headers_))
    {
    }
    ~ChunkingHttpClient() override { shutdown(); }
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const HttpRequest&, Callback) override { return ostrel::makeShutdownPetition(); }
    ostrel::Petition request(const HttpRequest&, ProgressCallback callback) override
    {
        ostrel::Petition petition;
        petition.markRunning();
        size_t offset = 0;
        auto notice = [&](size_t size, bool finished) {
            ostrel::HttpResponseProgress progress(200);
            for (const auto& [name, value] : headers)
                progress.addHeader(name, value);
            progress.setBody(ostrel::Data(body.substr(offset, size)));
            progress.offset = static_cast<int32_t>(offset);
            progress.finished = finished;
            callback.function(progress, petition);
            offset += size;
        };
        for (size_t size : sizes)
            notice(size, false);
        notice(0, true);
        petition.finish();
        return petition;
    }
    void requestSync(const HttpRequest&, HttpResponse&) override { }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }

private:
    std::string body;
    std::vector<size_t> sizes;
    HttpResponse::Pairs headers;
};

// Body mode through the progress form: chunks wholly inside the 65-byte prefix are held
// back, a chunk across the limit is cut at it, offsets count from the limit, and the
// finished notice tells whether the streamed bytes passed the check.
TEST(ValidateClient, ProgressFormStripsPrefixAndChecksAtTheEnd)
{
    const std::string body = R"({"response":[{"cmd":"a","number":1}]})";
    struct Row {
        const char* name;
        std::string wire;
        std::vector<size_t> sizes;
        std::vector<std::pair<int32_t, std::string>> expected; // offset, bytes of each forwarded chunk
        uint16_t finalStatus;
    };
    const std::string wire = mac(body) + ";" + body;
    const Row rows[] = {
        { "prefix split, then body", wire, { 30, 35, body.size() }, { { 0, body } }, 200 },
        { "straddling chunk", wire, { 40, 40, wire.size() - 80 },
            { { 0, wire.substr(65, 15) }, { 15, wire.substr(80) } }, 200 },
        { "one chunk", wire, { wire.size() }, { { 0, body } }, 200 },
        { "wrong signature", mac("x") + ";" + body, { 70, body.size() - 5 },
            { { 0, body.substr(0, 5) }, { 5, body.substr(5) } }, 471 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto inner = std::make_shared<ChunkingHttpClient>(row.wire, row.sizes);
        auto client = makeClient(inner);
        client->setBodySignatureInBody(true);
        std::vector<std::pair<int32_t, std::string>> chunks;
        int finished = 0;
        uint16_t status = 0;
        std::string finishedBody = "unset";
        client->request(packetRequest("abc"),
            ostrel::IHttpClient::ProgressCallback {
                [&](const ostrel::HttpResponseProgress& notice, ostrel::Petition&) {
                    if (notice.finished) {
                        ++finished;
                        status = notice.getStatus();
                        finishedBody = notice.getBodyText();
                        return;
                    }
                    chunks.emplace_back(notice.offset, notice.getBodyText());
                } });
        EXPECT_EQ(chunks, row.expected);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(status, row.finalStatus);
        EXPECT_EQ(finishedBody, "");
    }

    // Header mode: chunks pass unchanged, the finished notice carries the verdict.
    for (const auto& [signature, status] :
        { std::make_pair(mac(body), 200), std::make_pair(mac("x"), 471) }) {
        auto inner = std::make_shared<ChunkingHttpClient>(body, std::vector<size_t> { 10, body.size() - 10 },
            HttpResponse::Pairs { { "x-cv-sign", signature } });
        auto client = makeClient(inner);
        std::vector<std::pair<int32_t, std::string>> chunks;
        uint16_t finalStatus = 0;
        client->request(packetRequest("abc"),
            ostrel::IHttpClient::ProgressCallback {
                [&](const ostrel::HttpResponseProgress& notice, ostrel::Petition&) {
                    if (notice.finished)
                        finalStatus = notice.getStatus();
                    else
                        chunks.emplace_back(notice.offset, notice.getBodyText());
                } });
        const std::vector<std::pair<int32_t, std::string>> expected
            = { { 0, body.substr(0, 10) }, { 10, body.substr(10) } };
        EXPECT_EQ(chunks, expected);
        EXPECT_EQ(finalStatus, status);
    }
}

// The returned petition is the caller's handle on the inner request: cancelling it
// reaches the transfer, and the transfer's end and error reach it.
TEST(ValidateClient, PetitionLinksToInnerRequest)
{
    auto inner = std::make_shared<ParkedHttpClient>();
    auto client = makeClient(inner);

    int calls = 0;
    ostrel::Petition cancelled
        = client->request(packetRequest("abc"), [&](const HttpResponse&, ostrel::Petition&) { ++calls; });
    ASSERT_EQ(inner->requests().size(), 1u);
    EXPECT_EQ(inner->requests()[0].request.getHeader("X-Accept"), "cv-sign");
    EXPECT_TRUE(cancelled.isPending());
    cancelled.cancel();
    EXPECT_TRUE(inner->requests()[0].petition.isCancelled());
    inner->answer(HttpResponse(200));
    EXPECT_TRUE(cancelled.isOver());
    EXPECT_EQ(calls, 0);

    ostrel::Petition finished = client->request(packetRequest("abc"), ostrel::IHttpClient::Callback {});
    inner->requests()[0].petition.setError(ostrel::Error("lost", 7, "Transport"));
    inner->answer(HttpResponse(475));
    EXPECT_TRUE(finished.isOver());
    EXPECT_EQ(finished.getError().getMessage(), "lost");

    // After shutdown: the shutdown petition and no callback.
    client->shutdown();
    bool called = false;
    ostrel::Petition late = client->request(
        packetRequest("abc"), [&](const HttpResponse&, ostrel::Petition&) { called = true; });
    EXPECT_TRUE(late.isOver());
    EXPECT_EQ(late.getError().getMessage(), "Service shutdown");
    EXPECT_FALSE(called);
    HttpResponse untouched(204);
    client->requestSync(packetRequest("abc"), untouched);
    EXPECT_EQ(untouched.getStatus(), 204);
    EXPECT_TRUE(inner->isShutdown());
}

} // namespace
