#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/HttpResponseProgress.h"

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

namespace {

using ostrel::HttpRequest;
using ostrel::HttpResponse;
using ostrel::HttpResponseProgress;

TEST(HttpRequest, UrlTable)
{
    struct Row {
        std::string url;
        std::string scheme, host, path;
        int32_t port;
        HttpRequest::Pairs query;
        std::string fragment;
        std::string rebuilt;
    };
    const Row rows[] = {
        { "https://h.example/a/b?x=1&y=2#top", "https", "h.example", "/a/b", 443,
            { { "x", "1" }, { "y", "2" } }, "top", "https://h.example/a/b?x=1&y=2" },
        { "h.example/p", "http", "h.example", "/p", 80, {}, "", "http://h.example/p" },
        { "ws://h:8080/p", "ws", "h", "/p", 8080, {}, "", "ws://h:8080/p" },
        { "wss://h/p", "wss", "h", "/p", 443, {}, "", "wss://h/p" },
        { "ftp://h/", "ftp", "h", "/", 0, {}, "", "ftp://h/" },
        // An explicit port the scheme does not imply stays in the URL.
        { "http://localhost:8123/x", "http", "localhost", "/x", 8123, {}, "", "http://localhost:8123/x" },
        { "https://h:443/x", "https", "h", "/x", 443, {}, "", "https://h/x" },
        { "http://h?q=a+b&r=%3B%7B", "http", "h", "", 80, { { "q", "a b" }, { "r", ";{" } }, "",
            "http://h?q=a%20b&r=%3B%7B" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        const HttpRequest request(row.url, HttpRequest::GET);
        EXPECT_TRUE(request.isUrlValid()) << request.getUrlError();
        EXPECT_EQ(request.getScheme(), row.scheme);
        EXPECT_EQ(request.getHost(), row.host);
        EXPECT_EQ(request.getPath(), row.path);
        EXPECT_EQ(request.getPort(), row.port);
        EXPECT_EQ(request.getQueryParams(), row.query);
        EXPECT_EQ(request.getFragment(), row.fragment);
        EXPECT_EQ(request.getUrl(), row.rebuilt);
    }
}

TEST(HttpRequest, MalformedUrlsAreRefused)
{
    const std::string rows[] = { "", "http:///x", "h:abc", "h:70000", "h:0", "http://h:/x", "#top",
        "[::1]:80", "http://[::1]:80/", "http://h/" + std::string(HttpRequest::kMaxUrlLength, 'a') };
    for (const auto& url : rows) {
        SCOPED_TRACE(url.substr(0, 40));
        HttpRequest request(url, HttpRequest::GET);
        EXPECT_FALSE(request.isUrlValid());
        EXPECT_FALSE(request.getUrlError().empty());
        EXPECT_EQ(request.getUrl(), url);
    }
}

TEST(HttpRequest, ParametersFollowMethodAndContentType)
{
    HttpRequest get("http://h/p?a=1", HttpRequest::GET);
    get.addParam("b", "x y");
    EXPECT_EQ(get.getUrl(), "http://h/p?a=1&b=x%20y");
    EXPECT_TRUE(get.getBody().isEmpty());

    HttpRequest json("http://h/p", HttpRequest::POST, { { "Content-Type", "application/json" } });
    json.addParam("k", "v");
    EXPECT_EQ(json.getUrl(), "http://h/p?k=v");
    EXPECT_TRUE(json.getBody().isEmpty());

    HttpRequest appended("http://h/p?a=1", HttpRequest::GET);
    appended.setUrl("http://h/q?b=2", true);
    EXPECT_EQ(appended.getQueryParams(), (HttpRequest::Pairs { { "a", "1" }, { "b", "2" } }));
    EXPECT_EQ(appended.getUrl(), "http://h/q?a=1&b=2");
    appended.setUrl("http://h/q?c=3");
    EXPECT_EQ(appended.getQueryParams(), (HttpRequest::Pairs { { "c", "3" } }));

    // A signed value (hex, ";" and JSON) survives encoding and decoding exactly.
    const std::string signedData = "{\"a\":[1,2],\"s\":\"x y+z\"};0a1b2c";
    HttpRequest round("http://h/p", HttpRequest::GET);
    round.addParam("data", signedData);
    EXPECT_EQ(HttpRequest(round.getUrl(), HttpRequest::GET).getParam("data"), signedData);
    EXPECT_EQ(HttpRequest::decodeParams("a=%ZZ&&b&=c%2"),
        (HttpRequest::Pairs { { "a", "%ZZ" }, { "b", "" }, { "", "c%2" } }));
}

TEST(HttpResponse, MergeFoldsChunksIntoTheAccumulatedAnswer)
{
    HttpResponse accumulated(200);
    HttpResponseProgress first(200, "", { { "Content-Type", "text/plain" }, { "X-A", "1" } });
    first.setBody(ostrel::Data(std::string("abc")));
    first.setFirstByteTime(0.25);
    accumulated.merge(first);

    HttpResponseProgress last(475, "timeout", { { "content-type", "other" }, { "X-B", "2" } });
    last.setBody(ostrel::Data(std::string("de")));
    last.setUrl("http://h/final");
    last.setTransferTime(0.5);
    last.setDownloadedBytes(5);
    accumulated.merge(last);

    EXPECT_EQ(accumulated.getStatus(), 475);
    EXPECT_EQ(accumulated.getStatusText(), "Connection failed");
    EXPECT_EQ(accumulated.getErrorText(), "timeout");
    EXPECT_EQ(accumulated.getBodyText(), "abcde");
    EXPECT_EQ(accumulated.getHeaders(),
        (HttpResponse::Pairs { { "Content-Type", "text/plain" }, { "X-A", "1" }, { "X-B", "2" } }));
    EXPECT_EQ(accumulated.getUrl(), "http://h/final");
    EXPECT_DOUBLE_EQ(accumulated.getFirstByteTime(), 0.25); // a zero in the later chunk is not copied
    EXPECT_DOUBLE_EQ(accumulated.totalTime(), 0.75);
    EXPECT_DOUBLE_EQ(accumulated.getDownloadedBytes(), 5);
}

TEST(HttpResponse, ReadContentLength)
{
    struct Row {
        const char* header; // nullptr: no header
        int32_t preset;
        bool read;
        int32_t length;
    };
    const Row rows[] = { { "12abc", 0, true, 12 }, { "abc", 0, true, 0 }, { "99", 7, false, 7 },
        { nullptr, 0, false, 0 }, { "99999999999", 0, true, INT32_MAX } };
    for (const auto& row : rows) {
        HttpResponseProgress progress(200);
        if (row.header)
            progress.addHeader("Content-Length", row.header);
        progress.contentLength = row.preset;
        EXPECT_EQ(progress.readContentLength(), row.read);
        EXPECT_EQ(progress.contentLength, row.length);
    }
}

} // namespace
