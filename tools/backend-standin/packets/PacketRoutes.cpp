#include "packets/PacketRoutes.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>

namespace brimvale::standin {

namespace {

constexpr size_t kMaxPacketBody = 1024 * 1024;

std::string reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Waits up to `duration`, until the server stops or the client closes its end.
void stallOnSocket(LoopbackHttpServer& server, int socket, std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!server.isStopping()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd fd { socket, POLLIN | POLLRDHUP, 0 };
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 20)));
        if (ready > 0) {
            char byte;
            if (::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
                return; // the client hung up
        }
    }
}

void serveRaw(LoopbackHttpServer& server, PacketBackend& backend, int socket, const RecordedRequest& request)
{
    if (request.path != PacketBackend::kPath)
        return; // anything else: closed without an answer
    const PacketBackend::Answer answer
        = backend.handle(request.method, request.path, request.headers, request.body);
    if (answer.stall.count() > 0)
        stallOnSocket(server, socket, answer.stall);
    if (answer.delivery == PacketBackend::Answer::Delivery::Drop)
        return;
    std::string head
        = "HTTP/1.1 " + std::to_string(answer.status) + " " + reasonPhrase(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (answer.delivery == PacketBackend::Answer::Delivery::Cut) {
        RawSocketListener::writeAll(socket, head + answer.body.substr(0, answer.body.size() / 2));
        return;
    }
    RawSocketListener::writeAll(socket, head + answer.body);
}

} // namespace

void servePackets(LoopbackHttpServer& server, PacketBackend& backend)
{
    // Packets with many commands pass the HTTP library's own 8 KB limit on form bodies.
    server.handlePost(PacketBackend::kPath, kMaxPacketBody,
        [&server, &backend](const httplib::Request& request, httplib::Response& response, bool tooLarge) {
            if (tooLarge) {
                response.status = 413;
                response.set_content("request too large", "text/plain");
                return;
            }
            PacketBackend::Pairs headers(request.headers.begin(), request.headers.end());
            const PacketBackend::Answer answer
                = backend.handle(request.method, request.path, headers, request.body);
            if (answer.stall.count() > 0)
                server.sleepUnlessStopped(answer.stall);
            response.status = answer.status;
            std::string contentType = "text/plain";
            for (const auto& [name, value] : answer.headers) {
                if (name == "Content-Type")
                    contentType = value;
                else
                    response.set_header(name, value);
            }
            if (answer.delivery == PacketBackend::Answer::Delivery::Whole) {
                response.set_content(answer.body, contentType.c_str());
                return;
            }
            // Announce the whole body, send part of it (nothing for a drop), then give up.
            const size_t sent
                = answer.delivery == PacketBackend::Answer::Delivery::Cut ? answer.body.size() / 2 : 0;
            auto body = std::make_shared<std::string>(answer.body);
            response.set_content_provider(body->size(), contentType.c_str(),
                [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset < sent)
                        sink.write(body->data() + offset, sent - offset);
                    return false;
                });
        });
    server.setRawHandler([&server, &backend](int socket, const RecordedRequest& request) {
        serveRaw(server, backend, socket, request);
    });
}

} // namespace brimvale::standin
