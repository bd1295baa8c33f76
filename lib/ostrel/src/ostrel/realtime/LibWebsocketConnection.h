#pragma once

#include "ostrel/realtime/INetworkConnection.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct lws;

namespace ostrel {

class INetworkInfo;
class LibWebsocketConnectionsManager;

// The realtime websocket on libwebsockets: text frames of compact JSON out, complete
// messages parsed back into attribute trees in. TLS for "wss" urls, with the server's
// public key (DER SubjectPublicKeyInfo) pinned when a pin is set; pings with a limit of
// three unanswered. Main thread only: the manager services the library and routes its
// callbacks here. May connect and close any number of times.
class LibWebsocketConnection : public IWebsocketConnection {
public:
    using PongCallback = std::function<void()>;

    // Pings sent without a pong before the fourth closes the socket.
    static constexpr int32_t kMaxUnansweredPings = 3;

    LibWebsocketConnection(LibWebsocketConnectionsManager* manager, std::string url);
    ~LibWebsocketConnection() override;

    void connect() override;
    void close() override;
    void send(const Attr& message) override;
    std::string url() const override { return endpoint; }

    void ping();
    void setEndpoint(const std::string& url, const std::string& pinnedPublicKey);
    // host + ":" + port from the platform's proxy; no proxy when the host is empty or
    // the port is -1.
    void setProxy(const INetworkInfo& networkInfo);
    void setAllowSelfSigned(bool allow) { allowSelfSigned = allow; }
    void setProtocols(const std::vector<std::string>& list);
    void setPongCallback(PongCallback callback) { pongCallback = std::move(callback); }

    const std::string& getProxy() const { return proxy; }
    const std::string& getPinnedPublicKey() const { return pinnedPublicKey; }
    bool getAllowSelfSigned() const { return allowSelfSigned; }
    size_t outgoingCount() const { return outgoing.size(); }
    int32_t getUnansweredPings() const { return unansweredPings; }
    int32_t getPingsRequested() const { return pingsRequested; }
    size_t receivedBytes() const { return received.size(); }
    lws* getSocket() const { return socket; }

    // Library events, routed by the manager.
    void attachSocket(lws* handle);
    void onConnectionError(const char* text);
    // Certificate pinning before the handshake completes: false closes the socket.
    bool onFilterPreEstablish(lws* handle);
    void onEstablished();
    void onReceive(const char* data, size_t length, bool complete);
    void onPong();
    // 0 to go on, -1 to close the socket.
    int onWritable(lws* handle);
    void onClosed();

private:
    bool checkPin(lws* handle) const;
    int writeFirst(lws* handle);
    int pingStep(lws* handle);

    LibWebsocketConnectionsManager* manager;
    std::string endpoint;
    std::string pinnedPublicKey;
    PongCallback pongCallback;
    lws* socket = nullptr;
    std::string proxy;
    std::deque<std::vector<unsigned char>> outgoing;
    int32_t pingsRequested = 0;
    int32_t unansweredPings = 0;
    std::string received;
    bool allowSelfSigned = false;
    bool closing = false;

    friend class LibWebsocketConnectionsManager;
};

} // namespace ostrel
