#include "support/LoopbackHttpFixture.h"

#include <zlib.h>

#include <cstdio>

namespace brimvale::test {

using standin::LoopbackHttpServer;

const char* const kGzipText = "Dragons nest on floating islands; gzip travels well over loopback.";

namespace {

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string echoJson(const httplib::Request& request)
{
    std::string out = "{\"method\":" + jsonString(request.method) + ",\"target\":"
        + jsonString(request.target) + ",\"path\":" + jsonString(request.path) + ",\"headers\":[";
    bool first = true;
    for (const auto& [name, value] : request.headers) {
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        out += (first ? "[" : ",[") + jsonString(name) + "," + jsonString(value) + "]";
        first = false;
    }
    return out + "],\"body\":" + jsonString(request.body) + "}";
}

std::string gzipOf(const std::string& text)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

int matchNumber(const httplib::Request& request, size_t group)
{
    return group < request.matches.size() ? std::stoi(request.matches[group].str()) : 0;
}

} // namespace

void addScriptedRoutes(LoopbackHttpServer& server)
{
    LoopbackHttpServer* self = &server;
    server.handle("*", "/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(echoJson(request), "application/json");
    });
    server.handle(
        "*", R"(/status/(\d{3}))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = matchNumber(request, 1);
            response.set_content("status " + std::to_string(response.status), "text/plain");
        });
    server.handle("GET", R"(/chunks/(\d+)/(\d+)/(\d+))",
        [self](const httplib::Request& request, httplib::Response& response) {
            const int count = matchNumber(request, 1);
            const size_t size = static_cast<size_t>(matchNumber(request, 2));
            const int delay = matchNumber(request, 3);
            response.set_chunked_content_provider("application/octet-stream",
                [self, count, size, delay, sent = 0](size_t, httplib::DataSink& sink) mutable {
                    if (sent > 0 && delay > 0 && self->sleepUnlessStopped(std::chrono::milliseconds(delay)))
                        return false;
                    if (sent == count) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(size, static_cast<char>('a' + sent % 26));
                    ++sent;
                    return sink.write(chunk.data(), chunk.size());
                });
        });
    server.handle("GET", "/gzip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(gzipOf(kGzipText), "application/octet-stream");
    });
    server.handle("GET", "/gzip-corrupt", [](const httplib::Request&, httplib::Response& response) {
        std::string body = gzipOf(kGzipText);
        for (size_t i = 10; i < body.size(); ++i)
            body[i] = static_cast<char>(body[i] ^ 0x5A);
        response.set_header("Content-Encoding", "gzip");
        response.set_content(body, "application/octet-stream");
    });
    server.handle(
        "*", R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const int left = matchNumber(request, 1);
            if (left > 0) {
                response.set_redirect("/redirect/" + std::to_string(left - 1), 302);
                response.set_header("X-Redirect-Left", std::to_string(left));
            } else {
                response.set_content("done", "text/plain");
            }
        });
    server.handle(
        "*", R"(/stall/(\d+))", [self](const httplib::Request& request, httplib::Response& response) {
            self->sleepUnlessStopped(std::chrono::milliseconds(matchNumber(request, 1)));
            response.set_content("stalled", "text/plain");
        });
    server.handle("GET", "/trickle", [self](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [self, sent = 0](size_t, httplib::DataSink& sink) mutable {
                if (sent > 0 && self->sleepUnlessStopped(std::chrono::milliseconds(20)))
                    return false;
                if (++sent > 1500) { // 30 s at most
                    sink.done();
                    return true;
                }
                return sink.write("trickle-trickle-", 16);
            });
    });
    server.handle("GET", "/cut", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            100, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false; // closes the connection 90 bytes short
                return sink.write("0123456789", 10);
            });
    });
    server.handle(
        "GET", R"(/many-headers/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const int count = matchNumber(request, 1);
            for (int i = 0; i < count; ++i)
                response.set_header("X-Many-" + std::to_string(i), std::to_string(i));
            response.set_content("many", "text/plain");
        });
    server.setRawHandler([](int, const standin::RecordedRequest&) {
        // Every raw request (/drop) is read and left without an answer.
    });
}

void addCatchAllRoute(LoopbackHttpServer& server)
{
    server.handle("*", "(.*)", [](const httplib::Request& request, httplib::Response& response) {
        const bool absolute
            = request.target.rfind("http://", 0) == 0 || request.target.rfind("https://", 0) == 0;
        if (absolute) {
            response.set_content(echoJson(request), "application/json");
        } else {
            response.status = 404;
            response.set_content("no route", "text/plain");
        }
    });
}

const standin::TestCertificate& LoopbackHttpFixture::certificate()
{
    if (!trusted) {
        trusted = std::make_unique<standin::TestCertificate>(
            standin::TestCertificate::create(temp.path(), "trusted"));
        EXPECT_TRUE(trusted->ok()) << trusted->error;
    }
    return *trusted;
}

const standin::TestCertificate& LoopbackHttpFixture::otherCertificate()
{
    if (!other) {
        other = std::make_unique<standin::TestCertificate>(
            standin::TestCertificate::create(temp.path(), "other"));
        EXPECT_TRUE(other->ok()) << other->error;
    }
    return *other;
}

LoopbackHttpServer& LoopbackHttpFixture::server(bool tls)
{
    auto& slot = servers[tls ? 1 : 0];
    if (!slot) {
        if (tls) {
            const auto& cert = certificate();
            slot = std::make_unique<LoopbackHttpServer>(cert.certPath, cert.keyPath);
        } else {
            slot = std::make_unique<LoopbackHttpServer>();
        }
        addRoutes(*slot);
        addScriptedRoutes(*slot);
        addCatchAllRoute(*slot);
        EXPECT_TRUE(slot->start()) << "loopback server did not start";
    }
    return *slot;
}

void LoopbackHttpFixture::TearDown()
{
    for (auto& slot : servers) {
        if (slot)
            slot->stop();
        slot.reset();
    }
}

} // namespace brimvale::test
