#include "ostrel/realtime/LibWebsocketConnectionsManager.h"

#include "ostrel/realtime/LibWebsocketConnection.h"
#include "ostrel/util/Log.h"

#include <libwebsockets.h>

#include <cstdint>
#include <cstring>

#define REALTIME_NOTICE(...)                                                                                 \
    do {                                                                                                     \
        if (::ostrel::LibWebsocketConnectionsManager::verboseLogging)                                        \
            OSTREL_LOG(::ostrel::LogLevel::Debug, __VA_ARGS__);                                              \
    } while (0)

namespace ostrel {

namespace {

int protocolCallback(lws* socket, lws_callback_reasons reason, void* user, void* in, size_t length)
{
    return LibWebsocketConnectionsManager::routeCallback(socket, static_cast<int>(reason), user, in, length);
}

// The client protocol whose callback routes every event; its name is only local, the
// subprotocols offered to the server come from each connection.
constexpr const char* kLocalProtocol = "brimvale-realtime";
const lws_protocols kProtocols[] = {
    { kLocalProtocol, protocolCallback, 0, 0, 0, nullptr, 0 },
    { nullptr, nullptr, 0, 0, 0, nullptr, 0 },
};

int32_t idOf(void* user)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(user));
}

} // namespace

LibWebsocketConnectionsManager::LibWebsocketConnectionsManager() = default;

// Not to be destroyed from inside one of its own callbacks (shutdown() may be).
LibWebsocketConnectionsManager::~LibWebsocketConnectionsManager()
{
    std::lock_guard lock(serviceMutex);
    destroyContext();
}

int LibWebsocketConnectionsManager::routeCallback(
    lws* socket, int reason, void* user, void* in, size_t length)
{
    auto* self = socket
        ? static_cast<LibWebsocketConnectionsManager*>(lws_context_user(lws_get_context(socket)))
        : nullptr;
    return self ? self->route(socket, reason, user, in, length) : 0;
}

void LibWebsocketConnectionsManager::createContext()
{
    if (context)
        return;
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_EXPLICIT_VHOSTS
        | LWS_SERVER_OPTION_DISABLE_IPV6 | LWS_SERVER_OPTION_SKIP_SERVER_CANONICAL_NAME;
    info.ka_time = 5000;
    info.ka_probes = 5;
    info.ka_interval = 5000;
    info.user = this;
    if (!caFile.empty())
        info.client_ssl_ca_filepath = caFile.c_str();

    std::lock_guard lock(serviceMutex);
    context = lws_create_context(&info);
    if (!context) {
        OSTREL_LOG_ERROR("failed to create the websocket context\n");
        return;
    }
    vhost = lws_create_vhost(context, &info);
    if (!vhost) {
        OSTREL_LOG_ERROR("failed to create the websocket virtual host\n");
        lws_context_destroy(context);
        context = nullptr;
    }
}

lws* LibWebsocketConnectionsManager::openConnection(
    const std::string& url, LibWebsocketConnection& connection)
{
    std::unique_lock lock(serviceMutex, std::try_to_lock);
    if (!lock.owns_lock() || !context)
        return nullptr;

    // The parser writes into its buffer.
    char buffer[kMaxUrlLength + 1] = {};
    std::strncpy(buffer, url.c_str(), kMaxUrlLength);
    const char* scheme = nullptr;
    const char* host = nullptr;
    const char* path = nullptr;
    int port = 0;
    // The library's parser accepts any text; an endpoint needs a scheme, a host and a port.
    if (lws_parse_uri(buffer, &scheme, &host, &port, &path) || !*scheme || !*host || port <= 0
        || port > 65535) {
        OSTREL_LOG_ERROR("failed to parse uri %s", url.substr(0, kMaxUrlLength).c_str());
        return nullptr;
    }
    // The parser answers "/" for an url without a path, and the path without its
    // leading "/" otherwise.
    char fullPath[kMaxUrlLength] = {};
    fullPath[0] = '/';
    if (std::strcmp(path, "/") != 0)
        std::strncpy(fullPath + 1, path, kMaxUrlLength - 2);

    int32_t id = 0;
    {
        std::lock_guard connectionsLock(connectionsMutex);
        id = ++nextConnectionId;
        connections[id] = &connection;
    }

    lws_client_connect_info info;
    std::memset(&info, 0, sizeof info);
    const bool secure = std::strcmp(scheme, "wss") == 0;
    if (secure) {
        info.ssl_connection = LCCSCF_USE_SSL;
        REALTIME_NOTICE("Using SSL\n");
        // A self-signed certificate is only acceptable when the pin identifies the server.
        if (connection.allowSelfSigned && !connection.pinnedPublicKey.empty()) {
            info.ssl_connection |= LCCSCF_ALLOW_SELFSIGNED;
            REALTIME_NOTICE("Selfsigned certs allowed\n");
        } else {
            REALTIME_NOTICE("Cert must validate correctly\n");
        }
    } else {
        REALTIME_NOTICE("SSL disabled\n");
    }
    std::string protocolList;
    for (const auto& name : connection.protocols) {
        if (!protocolList.empty())
            protocolList += ",";
        protocolList += name;
    }
    info.context = context;
    info.address = host;
    info.host = host;
    info.port = port;
    info.path = fullPath;
    info.origin = connection.origin.c_str();
    info.protocol = protocolList.empty() ? nullptr : protocolList.c_str();
    info.ietf_version_or_minus_one = -1;
    info.vhost = vhost;
    info.userdata = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    info.local_protocol_name = kLocalProtocol;

    if (!connection.proxy.empty()) {
        lws_set_proxy(vhost, connection.proxy.c_str());
        appliedProxy = connection.proxy;
    }
    REALTIME_NOTICE("Client connecting to %s:%u%s....\n", host, static_cast<unsigned>(port), fullPath);
    lws* socket = lws_client_connect_via_info(&info);
    if (!socket) {
        OSTREL_LOG_ERROR("Client failed to connect to %s\n", host);
        std::lock_guard connectionsLock(connectionsMutex);
        connections.erase(id);
    }
    return socket;
}

void LibWebsocketConnectionsManager::requestWritable(lws* socket)
{
    REALTIME_NOTICE("Socket %p has data ready to send\n", static_cast<void*>(socket));
    if (socket)
        lws_callback_on_writable(socket);
}

void LibWebsocketConnectionsManager::closeSocket(lws* socket)
{
    if (socket)
        lws_callback_on_writable(socket);
}

void LibWebsocketConnectionsManager::removeConnection(const LibWebsocketConnection* connection)
{
    // Every socket the connection ever opened has its own id: all of them must forget it,
    // or a late callback of an earlier socket would reach a destroyed object.
    std::lock_guard lock(connectionsMutex);
    std::erase_if(connections, [connection](const auto& entry) { return entry.second == connection; });
}

LibWebsocketConnection* LibWebsocketConnectionsManager::find(int32_t id) const
{
    std::lock_guard lock(connectionsMutex);
    auto found = connections.find(id);
    return found == connections.end() ? nullptr : found->second;
}

size_t LibWebsocketConnectionsManager::connectionCount() const
{
    std::lock_guard lock(connectionsMutex);
    return connections.size();
}

void LibWebsocketConnectionsManager::update()
{
    std::unique_lock lock(serviceMutex, std::try_to_lock);
    if (!lock.owns_lock() || !context || servicing)
        return;
    servicing = true;
    lws_service(context, -1);
    servicing = false;
    if (shutdownPending) {
        shutdownPending = false;
        destroyContext();
    }
}

void LibWebsocketConnectionsManager::shutdown()
{
    std::lock_guard lock(serviceMutex);
    if (servicing) {
        // Asked from inside a callback: the library is still on the stack.
        shutdownPending = true;
        return;
    }
    destroyContext();
}

void LibWebsocketConnectionsManager::destroyContext()
{
    if (context)
        lws_context_destroy(context);
    context = nullptr;
    vhost = nullptr;
}

int LibWebsocketConnectionsManager::route(lws* socket, int reason, void* user, void* in, size_t length)
{
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: {
        REALTIME_NOTICE("Client failed to connect (socket: %p)\n", static_cast<void*>(socket));
        const char* text = in ? static_cast<const char*>(in) : nullptr;
        if (text)
            OSTREL_LOG_ERROR("%.*s", static_cast<int>(length ? length : std::strlen(text)), text);
        if (auto* connection = find(idOf(user)))
            connection->onConnectionError(text);
        return 0;
    }
    case LWS_CALLBACK_CLIENT_FILTER_PRE_ESTABLISH: {
        auto* connection = find(idOf(user));
        if (connection && !connection->onFilterPreEstablish(socket))
            return -1;
        return 0;
    }
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        REALTIME_NOTICE("Client has connected (socket: %p)\n", static_cast<void*>(socket));
        if (auto* connection = find(idOf(user)))
            connection->onEstablished();
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        REALTIME_NOTICE("Client received data (socket: %p)\n", static_cast<void*>(socket));
        if (auto* connection = find(idOf(user)))
            connection->onReceive(static_cast<const char*>(in), length,
                lws_remaining_packet_payload(socket) == 0 && lws_is_final_fragment(socket));
        return 0;
    case LWS_CALLBACK_CLIENT_RECEIVE_PONG:
        REALTIME_NOTICE("Client received a pong packet (socket: %p)\n", static_cast<void*>(socket));
        if (auto* connection = find(idOf(user)))
            connection->onPong();
        return 0;
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        auto* connection = find(idOf(user));
        const int result = connection ? connection->onWritable(socket) : -1;
        if (result != 0)
            REALTIME_NOTICE("Closing socket %p\n", static_cast<void*>(socket));
        return result;
    }
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        REALTIME_NOTICE("LWS_CALLBACK_WS_PEER_INITIATED_CLOSE: socket: %p\n", static_cast<void*>(socket));
        return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
    case LWS_CALLBACK_CLOSED_CLIENT_HTTP:
        REALTIME_NOTICE("Socket %p closed\n", static_cast<void*>(socket));
        if (auto* connection = find(idOf(user)))
            connection->onClosed();
        return 0;
    default:
        // Extra client certificates: none; the TLS library verifies the chain as usual.
        return 0;
    }
}

} // namespace ostrel
