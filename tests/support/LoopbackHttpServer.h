#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace brimvale::test {

// A small HTTP server on 127.0.0.1 (an ephemeral port) in a python3 child process,
// started by the test and stopped by the destructor. It answers every GET with the same
// status, headers and body, and records each request's path and "If-None-Match" header.
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    explicit LoopbackHttpServer(const Answer& answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& path) const;
    // The requests answered so far, as "path|If-None-Match value".
    std::vector<std::string> requests();

private:
    pid_t _pid = -1;
    int _output = -1;
    int _port = 0;
    std::string _bodyFile;
    std::string _pending;
    std::vector<std::string> _requests;
};

} // namespace brimvale::test
