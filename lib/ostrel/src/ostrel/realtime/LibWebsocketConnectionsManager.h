#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct lws;
struct lws_context;
struct lws_vhost;

namespace ostrel {

class LibWebsocketConnection;

// The single owner of a libwebsockets client context and the router of its callbacks
// to the connection they belong to. There is no network thread: update() services the
// library without waiting, once per frame, from the main thread, so every callback runs
// there. Sockets carry their connection's id (not a pointer), so a callback for a
// connection destroyed in between finds nothing and does nothing.
//
// openConnection and update only try-lock the service mutex: a frame never waits. A
// shutdown asked for from inside a callback (while the library is being serviced) is
// carried out as soon as the service call returns.
class LibWebsocketConnectionsManager {
public:
    LibWebsocketConnectionsManager();
    LibWebsocketConnectionsManager(const LibWebsocketConnectionsManager&) = delete;
    LibWebsocketConnectionsManager& operator=(const LibWebsocketConnectionsManager&) = delete;
    ~LibWebsocketConnectionsManager();

    // A PEM file of certificates the client trusts instead of the system's store; empty
    // (the default) uses the system's. Read when the context is created.
    void setCaFile(const std::string& path) { caFile = path; }

    void createContext();
    bool hasContext() const { return context != nullptr; }

    // Starts a client connection for `url` on behalf of `connection`; null when the
    // service lock is busy, the url cannot be parsed or the library refuses.
    lws* openConnection(const std::string& url, LibWebsocketConnection& connection);
    void requestWritable(lws* socket);
    void closeSocket(lws* socket);
    void removeConnection(const LibWebsocketConnection* connection);
    LibWebsocketConnection* find(int32_t id) const;
    size_t connectionCount() const;

    void update();
    void shutdown();

    // The service lock; a test holds it from another thread to see a busy frame.
    std::recursive_mutex& getServiceMutex() { return serviceMutex; }
    // The proxy last handed to the library ("host:port"), empty when none was.
    const std::string& getAppliedProxy() const { return appliedProxy; }

    // Notice-level lines (each connect, write and receive) are only logged when set;
    // errors always are.
    static inline bool verboseLogging = false;

    static constexpr size_t kMaxUrlLength = 1024;

    // The library's entry point for every event of the context.
    static int routeCallback(lws* socket, int reason, void* user, void* in, size_t length);

private:
    int route(lws* socket, int reason, void* user, void* in, size_t length);
    void destroyContext();

    mutable std::recursive_mutex connectionsMutex;
    std::recursive_mutex serviceMutex;
    lws_context* context = nullptr;
    lws_vhost* vhost = nullptr;
    std::map<int32_t, LibWebsocketConnection*> connections;
    int32_t nextConnectionId = 0;
    std::string caFile;
    std::string appliedProxy;
    bool servicing = false;
    bool shutdownPending = false;
};

} // namespace ostrel
