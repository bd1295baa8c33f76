#include "WampRouter.h"
#include "json/RapidJson.h"

#include <libwebsockets.h>

#include <sys/socket.h>

#include <cstring>

namespace brimvale::standin {

namespace {

int protocolCallback(lws* socket, lws_callback_reasons reason, void* user, void* in, size_t length)
{
    return WampRouter::serviceCallback(socket, static_cast<int>(reason), user, in, length);
}

const lws_protocols kProtocols[] = {
    { "http-only", lws_callback_http_dummy, 0, 0, 0, nullptr, 0 },
    { "wamp.2.json", protocolCallback, 0, 0, 0, nullptr, 0 },
    { nullptr, nullptr, 0, 0, 0, nullptr, 0 },
};

std::string toJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Element `index` of a message list, or null when the list is shorter.
const rapidjson::Value& element(const rapidjson::Value& message, size_t index)
{
    static const rapidjson::Value kNull;
    return index < message.Size() ? message[static_cast<rapidjson::SizeType>(index)] : kNull;
}

int64_t integerAt(const rapidjson::Value& message, size_t index)
{
    const auto& value = element(message, index);
    return value.IsInt64() ? value.GetInt64() : 0;
}

std::string textAt(const rapidjson::Value& message, size_t index)
{
    const auto& value = element(message, index);
    return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
}

// A message: a JSON list whose first element is an integer code.
bool parseMessage(const std::string& text, rapidjson::Document& message)
{
    return parseJson(message, text) && message.IsArray() && !message.Empty() && message[0].IsInt64();
}

const char* typeName(int64_t code)
{
    switch (code) {
    case 1:
        return "HELLO";
    case 3:
        return "ABORT";
    case 6:
        return "GOODBYE";
    case 16:
        return "PUBLISH";
    case 32:
        return "SUBSCRIBE";
    case 34:
        return "UNSUBSCRIBE";
    case 48:
        return "CALL";
    default:
        return "OTHER";
    }
}

} // namespace

WampRouter::WampRouter() = default;

WampRouter::~WampRouter()
{
    stop();
}

bool WampRouter::start(const Options& options_)
{
    stop();
    options = options_;
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS | LWS_SERVER_OPTION_DISABLE_IPV6;
    const bool secure = !options.certificatePath.empty();
    if (secure)
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.user = this;
    context = lws_create_context(&info);
    if (!context)
        return false;

    lws_context_creation_info host;
    std::memset(&host, 0, sizeof host);
    host.options = info.options;
    host.port = options.port;
    host.iface = options.iface.c_str();
    host.protocols = kProtocols;
    host.vhost_name = "wamp-router";
    if (secure) {
        host.ssl_cert_filepath = options.certificatePath.c_str();
        host.ssl_private_key_filepath = options.privateKeyPath.c_str();
    }
    lws_vhost* vhost = lws_create_vhost(context, &host);
    if (!vhost) {
        lws_context_destroy(context);
        context = nullptr;
        return false;
    }
    listenPort = lws_get_vhost_listen_port(vhost);
    stopping = false;
    running = true;
    thread = std::thread([this] {
        while (!stopping.load())
            lws_service(context, 0);
    });
    return true;
}

bool WampRouter::listenAgain()
{
    Options again = options;
    again.port = listenPort;
    return start(again);
}

void WampRouter::stop()
{
    if (!context)
        return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    lws_cancel_service(context);
    if (thread.joinable())
        thread.join();
    // Slow answers still waiting give up; the context is alive until they have.
    timersStop.notify_all();
    for (auto& timer : timers)
        timer.join();
    timers.clear();
    lws_context_destroy(context);
    context = nullptr;
    running = false;
    std::lock_guard lock(mutex);
    sessions.clear();
    touch();
}

void WampRouter::setJoinMode(JoinMode mode, const std::string& reason)
{
    std::lock_guard lock(mutex);
    joinMode = mode;
    abortReason = reason;
}

void WampRouter::setHelloCheck(HelloCheck check)
{
    std::lock_guard lock(mutex);
    helloCheck = std::move(check);
}

void WampRouter::setExchangeLog(std::function<void(const Exchange&)> log)
{
    std::lock_guard lock(mutex);
    exchangeLog = std::move(log);
}

int WampRouter::eventToLabel(const std::string& label, int64_t subscriptionId, const std::string& argsJson,
    const std::string& kwargsJson)
{
    int sent = 0;
    {
        std::lock_guard lock(mutex);
        std::string event
            = "[36," + std::to_string(subscriptionId) + "," + std::to_string(++nextPublicationId) + ",{}";
        if (!argsJson.empty() || !kwargsJson.empty())
            event += "," + (argsJson.empty() ? std::string("[]") : argsJson);
        if (!kwargsJson.empty())
            event += "," + kwargsJson;
        event += "]";
        for (auto& [socket, session] : sessions) {
            if (!session.joined || session.label != label)
                continue;
            queue(session, event);
            ++sent;
            if (exchangeLog)
                exchangeLog(Exchange { "EVENT", "", label, 0, "EVENT", event.size(), {} });
        }
    }
    wake();
    return sent;
}

void WampRouter::setRecording(bool value)
{
    std::lock_guard lock(mutex);
    recording = value;
}

void WampRouter::setWelcomeDetails(const std::string& json)
{
    std::lock_guard lock(mutex);
    welcomeDetails = json;
}

void WampRouter::addSubscription(const std::string& topic, int64_t subscriptionId)
{
    std::lock_guard lock(mutex);
    topicSubscriptions[topic] = subscriptionId;
}

void WampRouter::setSlowDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex);
    slowDelay = delay;
}

void WampRouter::setMuted(bool muted_)
{
    {
        std::lock_guard lock(mutex);
        muted = muted_;
    }
    wake();
}

void WampRouter::setRejectHandshakes(bool reject)
{
    std::lock_guard lock(mutex);
    rejectHandshakes = reject;
}

void WampRouter::inject(const std::string& text)
{
    {
        std::lock_guard lock(mutex);
        for (auto& [socket, session] : sessions)
            queue(session, text);
    }
    wake();
}

void WampRouter::injectFragmented(const std::string& text, size_t fragments)
{
    {
        std::lock_guard lock(mutex);
        for (auto& [socket, session] : sessions)
            queueFragments(session, text, fragments, fragments, false);
    }
    wake();
}

void WampRouter::injectFragmentsThenDrop(const std::string& text, size_t sent, size_t fragments)
{
    {
        std::lock_guard lock(mutex);
        for (auto& [socket, session] : sessions)
            queueFragments(session, text, sent, fragments, true);
    }
    wake();
}

void WampRouter::startGoodbye(const std::string& reason)
{
    {
        std::lock_guard lock(mutex);
        for (auto& [socket, session] : sessions) {
            if (!session.joined)
                continue;
            session.routerGoodbye = true;
            queue(session, "[6,{},\"" + reason + "\"]");
        }
    }
    wake();
}

void WampRouter::dropConnections(DropMode mode)
{
    {
        std::lock_guard lock(mutex);
        for (auto& [socket, session] : sessions)
            session.out.push_back(
                Out { mode == DropMode::CloseFrame ? OutKind::Close : OutKind::Drop, {}, 0 });
    }
    wake();
}

bool WampRouter::waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> WampRouter::inboundText() const
{
    std::lock_guard lock(mutex);
    return inboundFrames;
}

int WampRouter::inboundCount(int code) const
{
    int count = 0;
    for (const auto& text : inboundText()) {
        rapidjson::Document message;
        if (parseMessage(text, message) && message[0].GetInt64() == code)
            ++count;
    }
    return count;
}

int WampRouter::callCount(const std::string& procedure) const
{
    std::lock_guard lock(mutex);
    auto found = calls.find(procedure);
    return found == calls.end() ? 0 : found->second;
}

int WampRouter::publishCount(const std::string& topic) const
{
    std::lock_guard lock(mutex);
    auto found = publishes.find(topic);
    return found == publishes.end() ? 0 : found->second;
}

int WampRouter::helloCount() const
{
    std::lock_guard lock(mutex);
    return hellos;
}

std::string WampRouter::lastHelloDetailsJson() const
{
    std::lock_guard lock(mutex);
    return lastHello;
}

std::vector<std::string> WampRouter::goodbyeReasons() const
{
    std::lock_guard lock(mutex);
    return goodbyes;
}

int WampRouter::abortsReceived() const
{
    std::lock_guard lock(mutex);
    return aborts;
}

int WampRouter::closeFramesReceived() const
{
    std::lock_guard lock(mutex);
    return closeFrames;
}

int WampRouter::connectionsAccepted() const
{
    std::lock_guard lock(mutex);
    return accepted;
}

int WampRouter::handshakesRefused() const
{
    std::lock_guard lock(mutex);
    return refused;
}

int WampRouter::openConnections() const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(sessions.size());
}

std::vector<std::string> WampRouter::violations() const
{
    std::lock_guard lock(mutex);
    return violationFrames;
}

std::string WampRouter::negotiatedProtocol() const
{
    std::lock_guard lock(mutex);
    return protocolName;
}

int WampRouter::binaryFramesReceived() const
{
    std::lock_guard lock(mutex);
    return binaryFrames;
}

std::string WampRouter::lastPath() const
{
    std::lock_guard lock(mutex);
    return handshakePath;
}

void WampRouter::clearRecords()
{
    std::lock_guard lock(mutex);
    inboundFrames.clear();
    calls.clear();
    publishes.clear();
    hellos = 0;
    goodbyes.clear();
    aborts = 0;
    closeFrames = 0;
    violationFrames.clear();
    binaryFrames = 0;
}

void WampRouter::queue(Session& session, const std::string& text)
{
    session.out.push_back(Out { OutKind::Frame, text, LWS_WRITE_TEXT });
}

void WampRouter::queueFragments(
    Session& session, const std::string& text, size_t sent, size_t fragments, bool drop)
{
    if (fragments == 0)
        fragments = 1;
    const size_t step = (text.size() + fragments - 1) / fragments;
    for (size_t i = 0; i < fragments && i < sent; ++i) {
        const size_t begin = std::min(text.size(), i * step);
        const size_t end = i + 1 == fragments ? text.size() : std::min(text.size(), begin + step);
        int flags = i == 0 ? LWS_WRITE_TEXT : LWS_WRITE_CONTINUATION;
        if (i + 1 < fragments)
            flags |= LWS_WRITE_NO_FIN;
        session.out.push_back(Out { OutKind::Frame, text.substr(begin, end - begin), flags });
    }
    if (drop)
        session.out.push_back(Out { OutKind::Drop, {}, 0 });
}

void WampRouter::wake()
{
    if (context)
        lws_cancel_service(context);
}

void WampRouter::touch()
{
    changed.notify_all();
}

void WampRouter::answerLater(int serial, std::string text)
{
    const auto delay = slowDelay;
    timers.emplace_back([this, serial, delay, text = std::move(text)] {
        {
            std::unique_lock lock(mutex);
            if (timersStop.wait_for(lock, delay, [this] { return stopping.load(); }))
                return;
            for (auto& [socket, session] : sessions) {
                if (session.serial == serial)
                    queue(session, text);
            }
        }
        wake();
    });
}

int WampRouter::serviceCallback(lws* socket, int reason, void*, void* in, size_t length)
{
    auto* self = socket ? static_cast<WampRouter*>(lws_context_user(lws_get_context(socket))) : nullptr;
    return self ? self->handle(socket, reason, in, length) : 0;
}

int WampRouter::handle(lws* socket, int reason, void* in, size_t length)
{
    std::unique_lock lock(mutex);
    switch (reason) {
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
        const int pathLength = lws_hdr_total_length(socket, WSI_TOKEN_GET_URI);
        handshakePath.assign(static_cast<size_t>(pathLength > 0 ? pathLength + 1 : 1), '\0');
        if (pathLength > 0)
            lws_hdr_copy(socket, handshakePath.data(), pathLength + 1, WSI_TOKEN_GET_URI);
        handshakePath.resize(pathLength > 0 ? static_cast<size_t>(pathLength) : 0);
        if (rejectHandshakes) {
            ++refused;
            touch();
            return -1;
        }
        return 0;
    }
    case LWS_CALLBACK_ESTABLISHED: {
        Session& session = sessions[socket];
        session = Session();
        session.serial = ++nextSerial;
        ++accepted;
        if (const lws_protocols* protocol = lws_get_protocol(socket))
            protocolName = protocol->name ? protocol->name : "";
        if (muted) {
            session.muted = true;
            lws_rx_flow_control(socket, 0);
        }
        touch();
        return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
        auto found = sessions.find(socket);
        if (found == sessions.end())
            return 0;
        Session& session = found->second;
        if (lws_frame_is_binary(socket))
            ++binaryFrames;
        session.receiving.append(static_cast<const char*>(in), length);
        if (lws_remaining_packet_payload(socket) != 0 || !lws_is_final_fragment(socket))
            return 0;
        std::string text = std::move(session.receiving);
        session.receiving.clear();
        handleFrame(socket, session, text);
        if (!session.out.empty())
            lws_callback_on_writable(socket);
        if (!session.out.empty() && session.out.front().kind == OutKind::Drop) {
            // A drop asked for by the frame itself (a pending call): cut at once.
            shutdown(lws_get_socket_fd(socket), SHUT_RDWR);
            touch();
            return -1;
        }
        touch();
        return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: {
        auto found = sessions.find(socket);
        if (found == sessions.end() || found->second.out.empty())
            return 0;
        Session& session = found->second;
        Out item = std::move(session.out.front());
        session.out.pop_front();
        if (item.kind == OutKind::Close) {
            lws_close_reason(socket, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        if (item.kind == OutKind::Drop) {
            shutdown(lws_get_socket_fd(socket), SHUT_RDWR);
            return -1;
        }
        std::vector<unsigned char> buffer(LWS_PRE + item.bytes.size());
        std::memcpy(buffer.data() + LWS_PRE, item.bytes.data(), item.bytes.size());
        if (lws_write(socket, buffer.data() + LWS_PRE, item.bytes.size(),
                static_cast<lws_write_protocol>(item.flags))
            < 0)
            return -1;
        if (!session.out.empty())
            lws_callback_on_writable(socket);
        return 0;
    }
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        ++closeFrames;
        touch();
        return 0;
    case LWS_CALLBACK_CLOSED:
        sessions.erase(socket);
        touch();
        return 0;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        for (auto& [client, session] : sessions) {
            if (session.muted != muted) {
                session.muted = muted;
                lws_rx_flow_control(client, muted ? 0 : 1);
            }
            if (!session.out.empty())
                lws_callback_on_writable(client);
        }
        return 0;
    default:
        return 0;
    }
}

void WampRouter::handleFrame(lws*, Session& session, const std::string& text)
{
    if (recording)
        inboundFrames.push_back(text);
    const auto began = std::chrono::steady_clock::now();
    Exchange exchange;
    exchange.inBytes = text.size();
    exchange.label = session.label;
    auto reply = [&](const std::string& type, const std::string& frame) {
        queue(session, frame);
        exchange.reply = type;
        exchange.outBytes += frame.size();
    };
    rapidjson::Document message;
    if (!parseMessage(text, message)) {
        exchange.type = "MALFORMED";
        if (exchangeLog)
            exchangeLog(exchange);
        return;
    }
    const int64_t code = message[0].GetInt64();
    exchange.type = typeName(code);
    const int64_t requestId = integerAt(message, 1);
    switch (code) {
    case 1: { // HELLO [1, realm, details]
        ++hellos;
        const auto& details = element(message, 2);
        lastHello = details.IsObject() ? toJson(details) : std::string("{}");
        std::string refusal;
        std::string label;
        if (joinMode == JoinMode::Welcome && helloCheck) {
            const auto& realm = element(message, 1);
            // A realm that is not text is passed as a name no realm has.
            refusal = helloCheck(realm.IsString() ? textAt(message, 1) : std::string("\n"), lastHello, label);
            exchange.label = label;
        }
        if (!refusal.empty()) {
            reply("ABORT " + refusal, "[3,{},\"" + refusal + "\"]");
        } else if (joinMode == JoinMode::Welcome) {
            session.joined = true;
            session.routerGoodbye = false;
            session.sessionId = ++nextSessionId;
            session.label = label;
            reply("WELCOME", "[2," + std::to_string(session.sessionId) + "," + welcomeDetails + "]");
        } else if (joinMode == JoinMode::Abort) {
            reply("ABORT " + abortReason, "[3,{},\"" + abortReason + "\"]");
        }
        break;
    }
    case 3: // ABORT
        ++aborts;
        break;
    case 6: // GOODBYE [6, details, reason]
        goodbyes.push_back(textAt(message, 2));
        if (session.routerGoodbye)
            session.routerGoodbye = false;
        else
            reply("GOODBYE", "[6,{},\"wamp.close.goodbye_and_out\"]");
        session.joined = false;
        break;
    case 16: { // PUBLISH [16, id, options, topic, args, kwargs]
        const std::string topic = textAt(message, 3);
        exchange.uri = topic;
        ++publishes[topic];
        const auto& options = element(message, 2);
        bool acknowledge = false;
        if (options.IsObject() && options.HasMember("acknowledge")) {
            const auto& flag = options["acknowledge"];
            acknowledge = (flag.IsBool() && flag.GetBool()) || (flag.IsNumber() && flag.GetDouble() != 0);
        }
        if (topic == "test.refuse") {
            if (acknowledge)
                reply("ERROR wamp.error.not_authorized",
                    "[8,16," + std::to_string(requestId)
                        + ",{\"message\":\"refused\"},\"wamp.error.not_authorized\"]");
            break;
        }
        const int64_t publicationId = ++nextPublicationId;
        if (acknowledge)
            reply(
                "PUBLISHED", "[17," + std::to_string(requestId) + "," + std::to_string(publicationId) + "]");
        auto subscription = topicSubscriptions.find(topic);
        if (subscription == topicSubscriptions.end())
            break;
        std::string event
            = "[36," + std::to_string(subscription->second) + "," + std::to_string(publicationId) + ",{}";
        if (message.Size() >= 5)
            event += "," + toJson(element(message, 4));
        if (message.Size() >= 6)
            event += "," + toJson(element(message, 5));
        event += "]";
        for (auto& [client, other] : sessions) {
            if (&other != &session && other.joined)
                queue(other, event);
        }
        break;
    }
    case 32: // SUBSCRIBE
        violationFrames.push_back(text);
        reply("SUBSCRIBED",
            "[33," + std::to_string(requestId) + "," + std::to_string(++nextSubscriptionId) + "]");
        break;
    case 34: // UNSUBSCRIBE
        violationFrames.push_back(text);
        reply("UNSUBSCRIBED", "[35," + std::to_string(requestId) + "]");
        break;
    case 48: { // CALL [48, id, options, procedure, args, kwargs]
        const std::string procedure = textAt(message, 3);
        exchange.uri = procedure;
        ++calls[procedure];
        const std::string id = std::to_string(requestId);
        const std::string arguments = message.Size() >= 5 ? toJson(element(message, 4)) : "[]";
        const std::string argumentsKw = message.Size() >= 6 ? toJson(element(message, 5)) : "{}";
        if (procedure == "test.echo") {
            reply("RESULT", "[50," + id + ",{}," + arguments + "," + argumentsKw + "]");
        } else if (procedure == "test.result3") {
            reply("RESULT", "[50," + id + ",{}]");
        } else if (procedure == "test.error") {
            reply(
                "ERROR wamp.error.x", "[8,48," + id + ",{\"code\":1010,\"message\":\"x\"},\"wamp.error.x\"]");
        } else if (procedure == "test.error_nocode") {
            reply("ERROR wamp.error.x", "[8,48," + id + ",{},\"wamp.error.x\"]");
        } else if (procedure == "test.never") {
        } else if (procedure == "test.slow") {
            answerLater(session.serial, "[50," + id + ",{}," + arguments + "," + argumentsKw + "]");
            exchange.reply = "RESULT later";
        } else if (procedure == "test.drop") {
            session.out.clear();
            session.out.push_back(Out { OutKind::Drop, {}, 0 });
            exchange.reply = "connection dropped";
        } else {
            reply("ERROR wamp.error.no_such_procedure",
                "[8,48," + id + ",{},\"wamp.error.no_such_procedure\"]");
        }
        break;
    }
    default:
        break;
    }
    exchange.took
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    if (exchangeLog)
        exchangeLog(exchange);
}

} // namespace brimvale::standin
