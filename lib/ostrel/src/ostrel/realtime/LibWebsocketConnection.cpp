#include "ostrel/realtime/LibWebsocketConnection.h"

#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/realtime/LibWebsocketConnectionsManager.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/Log.h"

#include <libwebsockets.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>

#define REALTIME_NOTICE(...)                                                                                 \
    do {                                                                                                     \
        if (::ostrel::LibWebsocketConnectionsManager::verboseLogging)                                        \
            OSTREL_LOG(::ostrel::LogLevel::Debug, __VA_ARGS__);                                              \
    } while (0)

namespace ostrel {

LibWebsocketConnection::LibWebsocketConnection(LibWebsocketConnectionsManager* manager_, std::string url_)
    : manager(manager_)
    , endpoint(std::move(url_))
{
}

LibWebsocketConnection::~LibWebsocketConnection()
{
    if (manager) {
        // The socket's next writable callback no longer finds this connection and closes.
        if (socket)
            manager->closeSocket(socket);
        manager->removeConnection(this);
    }
}

void LibWebsocketConnection::connect()
{
    if (socket || !manager)
        return;
    if (lws* handle = manager->openConnection(endpoint, *this))
        attachSocket(handle);
}

void LibWebsocketConnection::attachSocket(lws* handle)
{
    socket = handle;
    received.clear();
    outgoing.clear();
    pingsRequested = 0;
    unansweredPings = 0;
    setState(Connecting);
}

void LibWebsocketConnection::close()
{
    if (!socket || closing)
        return;
    closing = true;
    manager->closeSocket(socket);
}

void LibWebsocketConnection::send(const Attr& message)
{
    if (!socket)
        return;
    std::string text;
    JsonAttrSerializer().serialize(message, text);
    // The library's pre-padding sits in front of the frame, so the write copies nothing.
    std::vector<unsigned char> buffer(LWS_PRE + text.size());
    std::memcpy(buffer.data() + LWS_PRE, text.data(), text.size());
    outgoing.push_back(std::move(buffer));
    manager->requestWritable(socket);
}

void LibWebsocketConnection::ping()
{
    if (!socket)
        return;
    ++pingsRequested;
    manager->requestWritable(socket);
}

void LibWebsocketConnection::setEndpoint(const std::string& url_, const std::string& pinnedPublicKey_)
{
    endpoint = url_;
    pinnedPublicKey = pinnedPublicKey_;
}

void LibWebsocketConnection::setProxy(const INetworkInfo& networkInfo)
{
    const std::string host = networkInfo.getProxyHost();
    const int port = networkInfo.getProxyPort();
    if (!host.empty() && port != -1)
        proxy = host + ":" + std::to_string(port);
    else
        proxy.clear();
}

void LibWebsocketConnection::setProtocols(const std::vector<std::string>& list)
{
    if (protocols != list)
        protocols = list;
}

void LibWebsocketConnection::onConnectionError(const char*)
{
    connectionFailed.emit();
    socket = nullptr;
    closing = false;
    setState(Disconnected);
}

bool LibWebsocketConnection::onFilterPreEstablish(lws* handle)
{
    if (checkPin(handle))
        return true;
    OSTREL_LOG_ERROR("Certificate pinning failed\n");
    REALTIME_NOTICE("Closing socket %p\n", static_cast<void*>(handle));
    setState(Disconnecting);
    return false;
}

bool LibWebsocketConnection::checkPin(lws* handle) const
{
    if (pinnedPublicKey.empty())
        return true;
    REALTIME_NOTICE("Certificate pinning\n");
    SSL* ssl = lws_get_ssl(handle);
    X509* certificate = ssl ? SSL_get1_peer_certificate(ssl) : nullptr;
    if (!certificate) {
        OSTREL_LOG_ERROR("SSL_get_peer_certificate %lu\n", ERR_get_error());
        return false;
    }
    bool accepted = false;
    X509_PUBKEY* key = X509_get_X509_PUBKEY(certificate);
    const int length = i2d_X509_PUBKEY(key, nullptr);
    if (length <= 0) {
        OSTREL_LOG_ERROR("i2d_X509_PUBKEY (1) %lu\n", ERR_get_error());
    } else if (auto* der = static_cast<unsigned char*>(OPENSSL_malloc(static_cast<size_t>(length))); !der) {
        OSTREL_LOG_ERROR("OpenSSL_malloc (1) %lu\n", ERR_get_error());
    } else {
        unsigned char* cursor = der;
        const int written = i2d_X509_PUBKEY(key, &cursor);
        if (written != length || cursor != der + length) {
            OSTREL_LOG_ERROR("i2d_X509_PUBKEY (2) %lu\n", ERR_get_error());
        } else {
            accepted = pinnedPublicKey.size() == static_cast<size_t>(length)
                && CRYPTO_memcmp(pinnedPublicKey.data(), der, static_cast<size_t>(length)) == 0;
        }
        OPENSSL_free(der);
    }
    X509_free(certificate);
    return accepted;
}

void LibWebsocketConnection::onEstablished()
{
    unansweredPings = 0;
    // Frames queued during the handshake leave now.
    if (socket && (!outgoing.empty() || pingsRequested > 0))
        manager->requestWritable(socket);
    setState(Connected);
}

void LibWebsocketConnection::onReceive(const char* data, size_t length, bool complete)
{
    if (!messageCallback)
        return;
    if (data && length)
        received.append(data, length);
    if (!complete)
        return;
    // The text is taken out first: the callback may close or reconnect this connection.
    const std::string text = std::move(received);
    received.clear();
    // WAMP messages are arrays: the first character picks the tree to read into, so
    // each message is parsed once.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '[') {
        AttrList list;
        if (JsonAttrParser().parse(text, list))
            messageCallback(list);
        return;
    }
    AttrDictionary dictionary;
    if (JsonAttrParser().parse(text, dictionary))
        messageCallback(dictionary);
}

void LibWebsocketConnection::onPong()
{
    unansweredPings = 0;
    if (pongCallback)
        pongCallback();
}

int LibWebsocketConnection::onWritable(lws* handle)
{
    int result = 0;
    if (closing) {
        lws_close_reason(handle, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        result = -1;
    } else if (!outgoing.empty()) {
        result = writeFirst(handle);
    } else {
        result = pingStep(handle);
    }
    if (result != 0)
        setState(Disconnecting);
    return result;
}

int LibWebsocketConnection::writeFirst(lws* handle)
{
    REALTIME_NOTICE("Client writing data (socket: %p)\n", static_cast<void*>(handle));
    std::vector<unsigned char> buffer = std::move(outgoing.front());
    outgoing.pop_front();
    const size_t size = buffer.size() - LWS_PRE;
    const int written = lws_write(handle, buffer.data() + LWS_PRE, size, LWS_WRITE_TEXT);
    bool failed = false;
    if (written < 0) {
        OSTREL_LOG_ERROR("Failed writing to socket %p\n", static_cast<void*>(handle));
        failed = true;
    } else if (static_cast<size_t>(written) < size) {
        OSTREL_LOG_ERROR("Partial write to socket %p\n", static_cast<void*>(handle));
        failed = true;
    }
    // More frames, or a ping that waited for the queue to empty.
    if (!failed && (!outgoing.empty() || pingsRequested > 0))
        manager->requestWritable(handle);
    return failed ? -1 : 0;
}

int LibWebsocketConnection::pingStep(lws* handle)
{
    if (pingsRequested == 0)
        return 0;
    --pingsRequested;
    if (++unansweredPings > kMaxUnansweredPings) {
        OSTREL_LOG_ERROR("max attempted pings reached (socket: %p)\n", static_cast<void*>(handle));
        received.clear();
        connectionFailed.emit();
        return -1;
    }
    REALTIME_NOTICE("Client pinging server (socket: %p)\n", static_cast<void*>(handle));
    unsigned char buffer[LWS_PRE + 8] = {};
    if (lws_write(handle, buffer + LWS_PRE, 8, LWS_WRITE_PING) < 0)
        OSTREL_LOG_ERROR("Failed writing to socket %p\n", static_cast<void*>(handle));
    if (pingsRequested > 0)
        manager->requestWritable(handle);
    return 0;
}

void LibWebsocketConnection::onClosed()
{
    if (state == Disconnected)
        return;
    received.clear();
    outgoing.clear();
    socket = nullptr;
    closing = false;
    setState(Disconnected);
}

} // namespace ostrel
