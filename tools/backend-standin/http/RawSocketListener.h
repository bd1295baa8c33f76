#pragma once

#include "http/RecordedRequest.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace brimvale::standin {

// A bare TCP listener on 127.0.0.1 that reads one HTTP request per connection and then
// hands the socket to a handler that may write any bytes at all, or none: the cases an
// HTTP server library never produces (an answer dropped after the request was read, a
// truncated status line). The connection is closed after the handler returns.
// Connections are served one at a time on the listener's own thread.
class RawSocketListener {
public:
    // Writes the answer (or nothing) to `socket`.
    using Handler = std::function<void(int socket, const RecordedRequest& request)>;
    // Called for every request read, before the handler.
    using Recorder = std::function<void(const RecordedRequest& request)>;

    RawSocketListener() = default;
    ~RawSocketListener();
    RawSocketListener(const RawSocketListener&) = delete;
    RawSocketListener& operator=(const RawSocketListener&) = delete;

    void setHandler(Handler value) { handler = std::move(value); }
    void setRecorder(Recorder value) { recorder = std::move(value); }
    // Binds a free port and starts the thread; false when no socket could be bound.
    bool start();
    // Stops accepting and joins the thread. Safe to call twice.
    void stop();
    int port() const { return boundPort; }

    // Writes all of `bytes`; false when the peer went away.
    static bool writeAll(int socket, const std::string& bytes);

private:
    void acceptLoop();
    void serve(int socket);

    Handler handler;
    Recorder recorder;
    int listenSocket = -1;
    int wakePipe[2] = { -1, -1 };
    int boundPort = 0;
    std::thread thread;
};

} // namespace brimvale::standin
