#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/platform/PlatformNetworkInfo.h"

#include "support/LoopbackHttpFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using brimvale::standin::LoopbackHttpServer;
using brimvale::standin::RecordedRequest;
using ostrel::CurlHttpClient;
using ostrel::HttpRequest;
using ostrel::HttpResponse;
using ostrel::HttpResponseProgress;
using ostrel::Petition;

// What a caller saw of one notice (its body copied: the notice refers to libcurl's buffer).
struct Notice {
    int32_t offset = 0;
    int32_t contentLength = 0;
    uint32_t size = 0;
    bool finished = false;
    uint16_t status = 0;
    bool ownsBody = false;
    HttpResponse::Pairs headers;
};

// One transfer run through perform on the calling thread.
struct Transfer {
    HttpResponse response { 200 };
    std::vector<Notice> notices;
    double seconds = 0;
    const Notice& last() const { return notices.back(); }
};

// Keeps the platform proxy as the test found it.
struct PlatformProxyScope {
    ~PlatformProxyScope() { ostrel::PlatformNetworkInfo::setProxy("", 0); }
};

int unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd); // nothing listens there any more
    return ntohs(address.sin_port);
}

class CurlClient : public brimvale::test::LoopbackHttpFixture {
protected:
    void SetUp() override { ostrel::PlatformNetworkInfo::setProxy("", 0); }
    void TearDown() override
    {
        client.reset();
        LoopbackHttpFixture::TearDown();
    }

    // A client that trusts the loopback certificate and, when asked, pins a key.
    CurlHttpClient& makeClient(bool trustTestCertificate = true, const std::string& pin = {})
    {
        client = std::make_shared<CurlHttpClient>("TestCurlHttpClient");
        if (trustTestCertificate)
            client->setCaInfoPath(certificate().certPath);
        client->setPinnedKey(pin);
        return *client;
    }

    Transfer run(const HttpRequest& request, Petition petition = Petition())
    {
        if (!client)
            makeClient();
        Transfer transfer;
        if (petition.getState() == 0)
            petition.markRunning();
        const auto start = std::chrono::steady_clock::now();
        client->perform(request, petition, [&](const HttpResponseProgress& chunk) {
            transfer.response.merge(chunk);
            transfer.notices.push_back({ chunk.offset, chunk.contentLength, chunk.getBody().getSize(),
                chunk.finished, chunk.getStatus(), chunk.getBody().isOwned() && !chunk.getBody().isEmpty(),
                chunk.getHeaders() });
        });
        transfer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return transfer;
    }

    std::shared_ptr<CurlHttpClient> client;
};

// Every transfer ends with exactly one finished notice, and it is the last.
void expectOneFinishedNotice(const Transfer& transfer)
{
    ASSERT_FALSE(transfer.notices.empty());
    size_t finished = 0;
    for (const auto& notice : transfer.notices)
        finished += notice.finished ? 1 : 0;
    EXPECT_EQ(finished, 1u);
    EXPECT_TRUE(transfer.last().finished);
}

struct Row {
    const char* name;
    HttpRequest::Method method;
    std::string target;
    std::string body;
    std::function<void(HttpRequest&)> options;
    uint16_t status;
    std::string statusText;
    // Checks of the server's log (its requests in order) and the caller's view.
    std::function<void(const std::vector<RecordedRequest>&, const Transfer&)> check;
};

TEST_F(CurlClient, LoopbackTable)
{
    const std::vector<Row> rows = {
        { "get", HttpRequest::GET, "/echo", "", nullptr, 200, "",
            [](const auto& log, const Transfer& t) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].method, "GET");
                EXPECT_EQ(log[0].header("Accept-Encoding"), "gzip");
                EXPECT_EQ(log[0].headerCount("Accept-Encoding"), 1u);
                EXPECT_NE(t.response.getBodyText().find("\"method\":\"GET\""), std::string::npos);
            } },
        { "post", HttpRequest::POST, "/echo", "hello", nullptr, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].method, "POST");
                EXPECT_EQ(log[0].body, "hello");
            } },
        { "put", HttpRequest::PUT, "/echo", "replace", nullptr, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].method, "PUT");
                EXPECT_EQ(log[0].body, "replace");
            } },
        { "head", HttpRequest::HEAD, "/echo", "", nullptr, 200, "",
            [](const auto& log, const Transfer& t) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].method, "HEAD");
                EXPECT_TRUE(t.response.getBody().isEmpty());
            } },
        { "delete", HttpRequest::DELETE, "/echo", "", nullptr, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].method, "DELETE");
            } },
        { "post query as body", HttpRequest::POST, "/echo?a=1", "", nullptr, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].body, "a=1");
                EXPECT_EQ(log[0].target, "/echo?a=1");
            } },
        { "post without body", HttpRequest::POST, "/echo", "", nullptr, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].header("Content-Length"), "0");
                EXPECT_EQ(log[0].body, "");
            } },
        { "own accept-encoding", HttpRequest::GET, "/echo", "",
            [](HttpRequest& r) { r.addHeader("Accept-Encoding", "identity"); }, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].headerCount("Accept-Encoding"), 1u);
                EXPECT_EQ(log[0].header("Accept-Encoding"), "identity");
            } },
        { "gzip answer", HttpRequest::GET, "/gzip", "", nullptr, 200, "",
            [](const auto&, const Transfer& t) {
                EXPECT_EQ(t.response.getBodyText(), brimvale::test::kGzipText);
            } },
        { "deflate body", HttpRequest::POST, "/echo", "compress me, compress me, compress me",
            [](HttpRequest& r) { r.setCompressionMode(1); }, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].header("Content-Encoding"), "deflate");
                EXPECT_EQ(log[0].body, "compress me, compress me, compress me");
            } },
        { "gzip body", HttpRequest::POST, "/echo", "compress me, compress me, compress me",
            [](HttpRequest& r) { r.setCompression(true); }, 200, "",
            [](const auto& log, const Transfer&) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].header("Content-Encoding"), "gzip");
                EXPECT_EQ(log[0].body, "compress me, compress me, compress me");
            } },
        { "server error", HttpRequest::GET, "/status/500", "", nullptr, 500, "",
            [](const auto& log, const Transfer& t) {
                EXPECT_EQ(log.size(), 1u);
                EXPECT_EQ(t.response.getBodyText(), "status 500");
                EXPECT_EQ(t.response.getErrorText(), "");
            } },
        { "not found", HttpRequest::GET, "/status/404", "", nullptr, 404, "Not found", nullptr },
        { "two redirects", HttpRequest::GET, "/redirect/2", "", nullptr, 200, "",
            [](const auto& log, const Transfer& t) {
                ASSERT_EQ(log.size(), 3u);
                EXPECT_EQ(log[2].path, "/redirect/0");
                EXPECT_EQ(t.response.getBodyText(), "done");
                EXPECT_NE(t.response.getUrl().find("/redirect/0"), std::string::npos) << t.response.getUrl();
                std::vector<std::string> left;
                for (const auto& [name, value] : t.last().headers)
                    if (name == "X-Redirect-Left")
                        left.push_back(value);
                EXPECT_EQ(left, (std::vector<std::string> { "2", "1" }));
                size_t contentTypes = 0;
                for (const auto& header : t.last().headers)
                    contentTypes += header.first == "Content-Type" ? 1 : 0;
                EXPECT_GE(contentTypes, 1u);
            } },
        { "eleven redirects", HttpRequest::GET, "/redirect/11", "", nullptr, 475, "Connection failed",
            [](const auto& log, const Transfer& t) {
                EXPECT_EQ(log.size(), 11u);
                EXPECT_FALSE(t.response.getErrorText().empty());
            } },
        { "timeout", HttpRequest::GET, "/stall/3000", "", [](HttpRequest& r) { r.setTimeout(1); }, 408,
            "Timeout",
            [](const auto& log, const Transfer& t) {
                EXPECT_EQ(log.size(), 1u);
                EXPECT_GE(t.seconds, 0.9);
                EXPECT_LT(t.seconds, 2.5);
            } },
        { "sub-second timeout is none", HttpRequest::GET, "/stall/1200", "",
            [](HttpRequest& r) { r.setTimeout(0.5f); }, 200, "",
            [](const auto&, const Transfer& t) { EXPECT_EQ(t.response.getBodyText(), "stalled"); } },
        { "ten thousand headers", HttpRequest::GET, "/many-headers/10000", "", nullptr, 200, "",
            [](const auto&, const Transfer& t) {
                EXPECT_GE(t.response.getHeaders().size(), 10000u);
                EXPECT_EQ(t.response.getHeader("X-Many-9999"), "9999");
            } },
        { "chunked progress", HttpRequest::GET, "/chunks/3/1000/60", "", nullptr, 200, "",
            [](const auto&, const Transfer& t) {
                ASSERT_EQ(t.notices.size(), 4u);
                EXPECT_EQ(t.notices[0].offset, 0);
                EXPECT_EQ(t.notices[1].offset, 1000);
                EXPECT_EQ(t.notices[2].offset, 2000);
                EXPECT_EQ(t.notices[3].offset, 3000);
                for (const auto& notice : t.notices)
                    EXPECT_FALSE(notice.ownsBody); // chunks refer to libcurl's buffer
                EXPECT_EQ(t.notices[3].size, 0u);
                EXPECT_EQ(t.notices[3].contentLength, 0);
                EXPECT_GT(t.response.getFirstByteTime(), 0);
                EXPECT_EQ(t.response.getDownloadedBytes(), 3000);
                EXPECT_EQ(t.response.getBody().getSize(), 3000u);
            } },
    };
    for (bool tls : { false, true }) {
        LoopbackHttpServer& srv = server(tls);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (tls ? " (TLS)" : " (plain)"));
            srv.clearRequests();
            HttpRequest request(srv.url(row.target), row.method);
            if (!row.body.empty())
                request.setBody(ostrel::Data(row.body));
            if (row.options)
                row.options(request);
            const Transfer transfer = run(request);
            expectOneFinishedNotice(transfer);
            EXPECT_EQ(transfer.response.getStatus(), row.status) << transfer.response.getErrorText();
            EXPECT_EQ(transfer.response.getStatusText(), row.statusText);
            if (row.check)
                row.check(srv.requests(), transfer);
        }
    }
}

TEST_F(CurlClient, PinTable)
{
    struct PinRow {
        bool trusted;
        const char* pin; // "right", "wrong", "backup" (wrong then right) or ""
        uint16_t status;
    };
    const PinRow rows[] = {
        { true, "right", 200 }, { true, "backup", 200 }, { true, "", 200 },
        { true, "wrong", 476 }, // libcurl 90: the pinned key does not match
        { false, "", 475 }, // libcurl 60: the peer's certificate is not trusted
        { false, "right", 475 }, // a matching pin never replaces the trust check
    };
    const std::string right = certificate().pin;
    const std::string wrong = otherCertificate().pin;
    for (const auto& row : rows) {
        const std::string which = row.pin;
        SCOPED_TRACE("trusted " + std::to_string(row.trusted) + ", pin " + which);
        const std::string pin = which == "right" ? right
            : which == "wrong"                   ? wrong
            : which == "backup"                  ? wrong + ";" + right
                                                 : "";
        makeClient(row.trusted, pin);
        tlsServer().clearRequests();
        const Transfer transfer = run(HttpRequest(tlsServer().url("/echo"), HttpRequest::GET));
        expectOneFinishedNotice(transfer);
        EXPECT_EQ(transfer.response.getStatus(), row.status) << transfer.response.getErrorText();
        EXPECT_EQ(tlsServer().requests().size(), row.status == 200 ? 1u : 0u);
        if (row.status != 200) {
            EXPECT_FALSE(transfer.response.getErrorText().empty());
        }
    }
}

TEST_F(CurlClient, TransportFailuresAndRefusedRequests)
{
    struct FailRow {
        std::string url;
        HttpRequest::Method method;
        std::string body;
        uint16_t status;
        std::string statusText;
    };
    const FailRow rows[] = {
        { "http://nonexistent.invalid/x", HttpRequest::GET, "", 475, "Connection failed" },
        { "http://127.0.0.1:" + std::to_string(unusedPort()) + "/x", HttpRequest::GET, "", 475,
            "Connection failed" },
        { "ftp://localhost/x", HttpRequest::GET, "", 400, "Bad Request" },
        { "file:///etc/hostname", HttpRequest::GET, "", 400, "Bad Request" },
        { "http:///x", HttpRequest::GET, "", 400, "Bad Request" },
        { "http://[::1]:80/x", HttpRequest::GET, "", 400, "Bad Request" },
        { plainServer().url("/echo"), HttpRequest::GET, "a body", 400, "Bad Request" },
        { plainServer().url("/echo"), HttpRequest::HEAD, "a body", 400, "Bad Request" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        plainServer().clearRequests();
        HttpRequest request(row.url, row.method);
        if (!row.body.empty())
            request.setBody(ostrel::Data(row.body));
        const Transfer transfer = run(request);
        expectOneFinishedNotice(transfer);
        EXPECT_EQ(transfer.response.getStatus(), row.status);
        EXPECT_EQ(transfer.response.getStatusText(), row.statusText);
        EXPECT_FALSE(transfer.response.getErrorText().empty());
        EXPECT_NE(transfer.response.getErrorText(), row.statusText); // the transport's own text
        EXPECT_TRUE(plainServer().requests().empty());
    }
}

// A cancelled petition ends the transfer: before perform without traffic, during a
// download at the next progress call. Neither form calls back after the cancel.
TEST_F(CurlClient, CancellingEndsTheTransfer)
{
    Petition cancelled;
    cancelled.markRunning();
    cancelled.cancel();
    const Transfer before = run(HttpRequest(plainServer().url("/echo"), HttpRequest::GET), cancelled);
    ASSERT_EQ(before.notices.size(), 1u);
    EXPECT_TRUE(before.last().finished);
    EXPECT_EQ(before.last().status, 409);
    EXPECT_TRUE(plainServer().requests().empty());

    makeClient();
    std::mutex mutex;
    std::condition_variable changed;
    int notices = 0;
    int afterCancel = 0;
    bool cancelledFlag = false;
    Petition progress = client->request(HttpRequest(plainServer().url("/trickle"), HttpRequest::GET),
        ostrel::IHttpClient::ProgressCallback { [&](const HttpResponseProgress&, Petition&) {
            std::lock_guard lock(mutex);
            ++notices;
            afterCancel += cancelledFlag ? 1 : 0;
            changed.notify_all();
        } });
    std::atomic<int> completeCalls { 0 };
    Petition complete = client->request(HttpRequest(plainServer().url("/trickle"), HttpRequest::GET),
        [&](const HttpResponse&, Petition&) { ++completeCalls; });
    {
        // Both transfers are cancelled whatever happens: their callbacks use this frame.
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return notices >= 3; }));
        cancelledFlag = true;
        progress.cancel();
    }
    complete.cancel();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!progress.isOver() || !complete.isOver()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(progress.isOver());
    EXPECT_TRUE(complete.isOver());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard lock(mutex);
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(completeCalls.load(), 0);
}

TEST_F(CurlClient, ProxyFromRequestOrPlatform)
{
    PlatformProxyScope restore;
    const std::string proxy = "127.0.0.1:" + std::to_string(plainServer().port());
    // The target is a port nobody listens on: only a proxy can answer.
    const std::string target = "http://localhost:" + std::to_string(unusedPort()) + "/via-proxy";

    HttpRequest viaRequest(target, HttpRequest::GET);
    viaRequest.setProxy(proxy);
    EXPECT_EQ(run(viaRequest).response.getStatus(), 200);

    ostrel::PlatformNetworkInfo::setProxy("127.0.0.1", plainServer().port());
    EXPECT_EQ(run(HttpRequest(target, HttpRequest::GET)).response.getStatus(), 200);

    ostrel::PlatformNetworkInfo::setProxy("127.0.0.1", 0); // a port below 1 means no proxy
    EXPECT_EQ(run(HttpRequest(target, HttpRequest::GET)).response.getStatus(), 475);

    const auto log = plainServer().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].target, target);
    EXPECT_EQ(log[1].target, target);
}

// Nothing lost, nothing twice: whatever the server does wrong, the request arrives once,
// the caller gets one finished notice and at most one callback, and the client never sends
// it again.
TEST_F(CurlClient, FaultsArriveOnceAndEndOnce)
{
    struct Fault {
        const char* name;
        std::string url;
        std::string path;
        float timeout;
        uint16_t status;
    };
    const Fault faults[] = {
        { "dropped", plainServer().rawUrl("/drop"), "/drop", 0, 475 }, // libcurl 52
        { "delayed", plainServer().url("/stall/3000"), "/stall/3000", 1, 408 },
        { "cut", plainServer().url("/cut"), "/cut", 0, 618 },
        { "corrupt gzip", plainServer().url("/gzip-corrupt"), "/gzip-corrupt", 0, 661 },
    };
    makeClient();
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        plainServer().clearRequests();
        HttpRequest request(fault.url, HttpRequest::GET);
        request.setTimeout(fault.timeout);

        const Transfer transfer = run(request);
        expectOneFinishedNotice(transfer);
        EXPECT_EQ(transfer.response.getStatus(), fault.status) << transfer.response.getErrorText();
        EXPECT_FALSE(transfer.response.getErrorText().empty());

        // Shared with the callback, which may still come after a failed wait.
        struct Answer {
            std::mutex mutex;
            std::condition_variable done;
            int calls = 0;
            HttpResponse seen;
        };
        auto answer = std::make_shared<Answer>();
        client->request(request, [answer](const HttpResponse& response, Petition&) {
            std::lock_guard lock(answer->mutex);
            ++answer->calls;
            answer->seen = response;
            answer->done.notify_all();
        });
        std::unique_lock lock(answer->mutex);
        ASSERT_TRUE(answer->done.wait_for(lock, std::chrono::seconds(10), [&] { return answer->calls > 0; }));
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lock.lock();
        EXPECT_EQ(answer->calls, 1);
        EXPECT_EQ(answer->seen.getStatus(), fault.status);
        EXPECT_EQ(plainServer().countRequests(fault.path), 2u); // once per request above
    }
}

TEST_F(CurlClient, AfterShutdownNothingIsSentOrCalled)
{
    makeClient();
    client->shutdown();
    bool called = false;
    Petition petition = client->request(HttpRequest(plainServer().url("/echo"), HttpRequest::GET),
        [&](const HttpResponse&, Petition&) { called = true; });
    EXPECT_EQ(petition.getError().getMessage(), "Service shutdown");
    HttpResponse out(201);
    client->requestSync(HttpRequest(plainServer().url("/echo"), HttpRequest::GET), out);
    EXPECT_EQ(out.getStatus(), 201);
    EXPECT_FALSE(called);
    EXPECT_TRUE(plainServer().requests().empty());
}

} // namespace
