#include "http/LoopbackHttpServer.h"

#include <sys/socket.h>

#include <cstdio>

namespace brimvale::standin {

namespace {

RecordedRequest recordOf(const httplib::Request& request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.target.substr(0, request.target.find('?'));
    for (const auto& [name, value] : request.headers) {
        // httplib adds these itself; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        recorded.headers.emplace_back(name, value);
    }
    recorded.body = request.body;
    return recorded;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : tls(false)
    , server(std::make_unique<httplib::Server>())
{
}

LoopbackHttpServer::LoopbackHttpServer(const std::string& certPath, const std::string& keyPath)
    : tls(true)
    , server(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str()))
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

void LoopbackHttpServer::handle(const std::string& method, const std::string& pattern, Handler handler)
{
    auto logged
        = [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
              record(recordOf(request));
              handler(request, response);
          };
    const bool all = method == "*";
    if (all || method == "GET")
        server->Get(pattern, logged);
    if (all || method == "POST")
        server->Post(pattern, httplib::Server::Handler(logged));
    if (all || method == "PUT")
        server->Put(pattern, httplib::Server::Handler(logged));
    if (all || method == "DELETE")
        server->Delete(pattern, httplib::Server::Handler(logged));
    if (all || method == "PATCH")
        server->Patch(pattern, httplib::Server::Handler(logged));
    if (all || method == "OPTIONS")
        server->Options(pattern, logged);
}

void LoopbackHttpServer::handlePost(const std::string& pattern, size_t maxBody, BodyHandler handler)
{
    server->Post(pattern,
        [this, maxBody, handler = std::move(handler)](const httplib::Request& request,
            httplib::Response& response, const httplib::ContentReader& reader) {
            httplib::Request full = request;
            bool tooLarge = false;
            reader([&](const char* data, size_t length) {
                if (!tooLarge && full.body.size() + length <= maxBody) {
                    full.body.append(data, length);
                } else {
                    tooLarge = true;
                    full.body.clear();
                }
                return true; // read to the end, so the connection stays in step
            });
            if (!tooLarge)
                record(recordOf(full));
            handler(full, response, tooLarge);
        });
}

void LoopbackHttpServer::setRawHandler(RawSocketListener::Handler handler)
{
    raw.setHandler(std::move(handler));
}

bool LoopbackHttpServer::start(int port)
{
    if (started)
        return true;
    if (!server->is_valid()) {
        std::fprintf(
            stderr, "LoopbackHttpServer: the server could not be set up (certificate or key unreadable?)\n");
        return false;
    }
    // The library's default socket options include SO_REUSEPORT, with which a second
    // server binds a port that is already in use and the two split its connections.
    server->set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (port > 0)
        boundPort = server->bind_to_port("127.0.0.1", port) ? port : -1;
    else
        boundPort = server->bind_to_any_port("127.0.0.1");
    if (boundPort <= 0) {
        std::fprintf(stderr, "LoopbackHttpServer: could not bind 127.0.0.1:%d\n", port);
        return false;
    }
    raw.setRecorder([this](const RecordedRequest& request) { record(request); });
    if (!raw.start()) {
        std::fprintf(stderr, "LoopbackHttpServer: the raw listener could not bind\n");
        server->stop();
        return false;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    started = true;
    // stop() only reaches a server that is already running: wait for its loop.
    for (int i = 0; i < 5000 && !server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server->is_running();
}

void LoopbackHttpServer::stop()
{
    {
        std::lock_guard lock(mutex);
        stopRequested = true;
    }
    stopping.notify_all();
    if (server)
        server->stop();
    if (thread.joinable())
        thread.join();
    raw.stop();
}

std::string LoopbackHttpServer::baseUrl() const
{
    return std::string(tls ? "https" : "http") + "://localhost:" + std::to_string(boundPort);
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

std::string LoopbackHttpServer::rawUrl(const std::string& pathAndQuery) const
{
    return "http://localhost:" + std::to_string(raw.port()) + pathAndQuery;
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(mutex);
    return log;
}

size_t LoopbackHttpServer::countRequests(const std::string& path) const
{
    std::lock_guard lock(mutex);
    size_t count = 0;
    for (const auto& request : log)
        count += (request.path == path || request.target == path) ? 1 : 0;
    return count;
}

void LoopbackHttpServer::clearRequests()
{
    std::lock_guard lock(mutex);
    log.clear();
}

void LoopbackHttpServer::record(RecordedRequest request)
{
    std::lock_guard lock(mutex);
    if (recording)
        log.push_back(std::move(request));
}

void LoopbackHttpServer::setRecording(bool value)
{
    std::lock_guard lock(mutex);
    recording = value;
}

bool LoopbackHttpServer::sleepUnlessStopped(std::chrono::milliseconds duration)
{
    std::unique_lock lock(mutex);
    return stopping.wait_for(lock, duration, [this] { return stopRequested; });
}

bool LoopbackHttpServer::isStopping() const
{
    std::lock_guard lock(mutex);
    return stopRequested;
}

} // namespace brimvale::standin
