#include "http/RawSocketListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace brimvale::standin {

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// Parses the request line and headers of `head` (without the blank line).
RecordedRequest parseHead(const std::string& head)
{
    RecordedRequest request;
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 == std::string::npos ? 0 : space1 + 1);
    if (space1 != std::string::npos) {
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(
            space1 + 1, space2 == std::string::npos ? std::string::npos : space2 - space1 - 1);
        request.path = request.target.substr(0, request.target.find('?'));
    }
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line
            = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t valueStart = colon + 1;
        while (valueStart < line.size() && line[valueStart] == ' ')
            ++valueStart;
        request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
    }
    return request;
}

} // namespace

RawSocketListener::~RawSocketListener()
{
    stop();
}

bool RawSocketListener::start()
{
    listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket < 0)
        return false;
    const int on = 1;
    ::setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenSocket, 16) != 0
        || ::getsockname(listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(wakePipe, O_CLOEXEC) != 0) {
        ::close(listenSocket);
        listenSocket = -1;
        return false;
    }
    boundPort = ntohs(address.sin_port);
    thread = std::thread([this] { acceptLoop(); });
    return true;
}

void RawSocketListener::stop()
{
    if (thread.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &wake, 1);
        thread.join();
    }
    for (int* fd : { &listenSocket, &wakePipe[0], &wakePipe[1] }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool RawSocketListener::writeAll(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void RawSocketListener::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                serve(client);
                ::close(client);
            }
        }
    }
}

void RawSocketListener::serve(int socket)
{
    // Reads with a short poll so that stop() is never held up by a silent client.
    std::string buffer;
    size_t headEnd = std::string::npos;
    auto readMore = [&]() {
        pollfd fds[2] = { { socket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        if (::poll(fds, 2, 5000) <= 0 || fds[1].revents != 0)
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    };
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > kMaxHeaderBytes || !readMore())
            return;
    }
    RecordedRequest request = parseHead(buffer.substr(0, headEnd));
    const size_t bodyLength = std::strtoull(request.header("Content-Length").c_str(), nullptr, 10);
    if (bodyLength > kMaxBodyBytes)
        return;
    while (buffer.size() - (headEnd + 4) < bodyLength) {
        if (!readMore())
            return;
    }
    request.body = buffer.substr(headEnd + 4, bodyLength);
    if (recorder)
        recorder(request);
    if (handler)
        handler(socket, request);
}

} // namespace brimvale::standin
