#pragma once

#include "http/RawSocketListener.h"
#include "http/RecordedRequest.h"

#include <httplib.h>
// httplib's headers bring in <arpa/nameser_compat.h>, whose DELETE macro would rewrite
// every later use of the word (such as the framework's HttpRequest::DELETE).
#ifdef DELETE
#undef DELETE
#endif

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brimvale::standin {

// An HTTP server on 127.0.0.1 (a free port chosen at start), plain or TLS, for the
// backend stand-in and the network tests. It serves the handlers added before start()
// on its own threads, keeps a log of every request that reached a handler (method,
// target, headers, body) and runs a raw-socket listener beside it for answers an HTTP
// library cannot give (see RawSocketListener).
//
// Handlers that wait (stalls, slow downloads) use sleepUnlessStopped or isStopping, so
// stop() ends them at once. Handlers run on the server's worker threads; the log may be
// read from any thread.
class LoopbackHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // A plain HTTP server.
    LoopbackHttpServer();
    // A TLS server with that PEM certificate and key.
    LoopbackHttpServer(const std::string& certPath, const std::string& keyPath);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Adds a handler for `method` ("GET" also answers HEAD; "*" is every method) and a
    // path pattern (an ECMAScript regular expression over the whole path; groups reach
    // the handler as request.matches). Earlier handlers win. Before start() only.
    void handle(const std::string& method, const std::string& pattern, Handler handler);
    // A POST handler that reads the body itself, so the library's own limit on form
    // bodies (8 KB, answered with its own 413) does not apply. A body of up to `maxBody`
    // bytes reaches the handler in request.body; a longer one is read to its end and
    // dropped, and the handler is called with `tooLarge` set and an empty body, so it can
    // answer (413) in its own form. Before start() only; these handlers win over handle().
    using BodyHandler = std::function<void(const httplib::Request&, httplib::Response&, bool tooLarge)>;
    void handlePost(const std::string& pattern, size_t maxBody, BodyHandler handler);
    // What the raw listener writes after reading a request; by default nothing (the
    // connection is closed without an answer). Before start() only.
    void setRawHandler(RawSocketListener::Handler handler);

    // Binds both listeners on 127.0.0.1 and starts serving: the HTTP server on `port`, or
    // on a free port when it is 0 (the raw listener always takes a free one). False, with
    // the reason written to stderr, when the server could not start.
    bool start(int port = 0);
    // Wakes waiting handlers, stops both listeners and joins their threads. Idempotent;
    // the destructor calls it.
    void stop();

    bool isTls() const { return tls; }
    bool isValid() const { return server && server->is_valid(); }
    int port() const { return boundPort; }
    // "http://localhost:<port>" or "https://localhost:<port>".
    std::string baseUrl() const;
    // baseUrl() + pathAndQuery.
    std::string url(const std::string& pathAndQuery) const;
    // The raw listener: always plain "http://localhost:<rawPort>" + pathAndQuery.
    std::string rawUrl(const std::string& pathAndQuery) const;
    int rawPort() const { return raw.port(); }

    // Copies of the log, in arrival order.
    std::vector<RecordedRequest> requests() const;
    // How many logged requests had this path (or, for absolute-form targets, this target).
    size_t countRequests(const std::string& path) const;
    void clearRequests();
    // Whether requests reach the log (on by default). A long-running server turns it off
    // so the log does not grow without end.
    void setRecording(bool value);
    // Adds a request to the log (handlers added through handle() are logged already).
    void record(RecordedRequest request);

    // Waits `duration` or until stop(); true when the server is stopping.
    bool sleepUnlessStopped(std::chrono::milliseconds duration);
    bool isStopping() const;

    // The underlying server, for settings handle() does not cover. Before start() only.
    httplib::Server& httpServer() { return *server; }

private:
    const bool tls;
    std::unique_ptr<httplib::Server> server;
    RawSocketListener raw;
    std::thread thread;
    int boundPort = 0;
    bool started = false;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopRequested = false; // guarded by mutex
    std::vector<RecordedRequest> log; // guarded by mutex
    bool recording = true; // guarded by mutex
};

} // namespace brimvale::standin
