#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct lws;
struct lws_context;
struct lws_vhost;

namespace brimvale::standin {

// A small WAMP v2 router ("wamp.2.json") on loopback for tests and the backend stand-in.
// It reads frames with RapidJSON and links no client code, so the client's realtime
// stack is checked against an independent reading of the protocol.
// A libwebsockets server runs on a thread of its own; every control and observation
// call below is thread-safe. The router creates each session's subscriptions itself and
// the scripted WELCOME details announce them; clients never subscribe.
//
// Scripted procedures: "test.echo" (RESULT with the call's args and kwargs),
// "test.result3" (a 3-element RESULT), "test.error" (ERROR with {"code":1010,
// "message":"x"}), "test.error_nocode" (ERROR without a code), "test.never" (no answer),
// "test.slow" (echo after the slow delay) and "test.drop" (the TCP connection is cut
// while the call is pending). Any other procedure gets "wamp.error.no_such_procedure".
// A publication to "test.refuse" is refused with ERROR.
class WampRouter {
public:
    enum class JoinMode { Welcome, Abort, Silent };
    enum class DropMode { CloseFrame, Abrupt };

    struct Options {
        std::string iface = "127.0.0.1";
        // 0 picks a free port.
        int port = 0;
        // PEM files; both empty serves plain ws.
        std::string certificatePath;
        std::string privateKeyPath;
    };

    WampRouter();
    WampRouter(const WampRouter&) = delete;
    WampRouter& operator=(const WampRouter&) = delete;
    ~WampRouter();

    bool start() { return start(Options()); }
    bool start(const Options& options);
    void stop();
    bool isRunning() const { return running.load(); }
    int port() const { return listenPort; }
    // Closes every connection and the listening socket; listenAgain serves the same port.
    void stopListening() { stop(); }
    bool listenAgain();

    // Scripting.
    void setJoinMode(JoinMode mode, const std::string& abortReason = "wamp.error.not_authorized");
    // Decides each HELLO in Welcome mode: the realm and the HELLO details (as JSON text)
    // in, the ABORT reason out (empty welcomes the session). It may set `label`, which
    // names the session in exchange records and for eventToLabel (the backend stand-in
    // puts the user id there). Runs on the router's thread; it must not call back into
    // the router.
    using HelloCheck = std::function<std::string(
        const std::string& realm, const std::string& detailsJson, std::string& label)>;
    void setHelloCheck(HelloCheck check);

    // One inbound message and what the router did with it, for an exchange log. Names of
    // procedures and topics are kept; arguments, details and tokens are not.
    struct Exchange {
        std::string type; // "HELLO", "CALL", ... or "MALFORMED" for a frame that is no message
        std::string uri; // the procedure or topic; empty for other messages
        std::string label; // the session's label (see HelloCheck)
        size_t inBytes = 0;
        std::string reply; // "WELCOME", "ABORT <reason>", "ERROR <reason>", "RESULT", ...; empty for none
        size_t outBytes = 0;
        std::chrono::milliseconds took { 0 }; // handling, from the whole frame to the reply queued
    };
    // Called on the router's thread for every inbound message, and for every event sent
    // with eventToLabel (type "EVENT", sent as the reply). It must not call back into the
    // router.
    void setExchangeLog(std::function<void(const Exchange&)> log);
    // Turns the recording of inbound frames off (a long-running router) or on.
    void setRecording(bool value);
    // A JSON object sent as the WELCOME details.
    void setWelcomeDetails(const std::string& json);
    // The subscription id under which published events of `topic` reach every session.
    void addSubscription(const std::string& topic, int64_t subscriptionId);
    void setSlowDelay(std::chrono::milliseconds delay);
    // Muted connections are no longer read, so pings go unanswered.
    void setMuted(bool muted);
    // Refuses every websocket handshake (the TCP connection closes during it).
    void setRejectHandshakes(bool reject);

    // Frames to every open connection.
    void inject(const std::string& text);
    void injectFragmented(const std::string& text, size_t fragments);
    // The first `sent` of `fragments` fragments, then the TCP connection is cut.
    void injectFragmentsThenDrop(const std::string& text, size_t sent, size_t fragments);
    // EVENT [36, subscriptionId, publicationId, {}, args, kwargs] (JSON texts; empty
    // leaves them out) to every joined session with this label. Answers how many got it.
    int eventToLabel(const std::string& label, int64_t subscriptionId, const std::string& argsJson,
        const std::string& kwargsJson = "");
    // GOODBYE started by the router; the client's answer is recorded, not answered.
    void startGoodbye(const std::string& reason);
    void dropConnections(DropMode mode);

    // Observation.
    bool waitFor(const std::function<bool()>& predicate,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    std::vector<std::string> inboundText() const;
    // Inbound frames whose message code is `code`.
    int inboundCount(int code) const;
    int callCount(const std::string& procedure) const;
    int publishCount(const std::string& topic) const;
    int helloCount() const;
    // The details of the last HELLO, as JSON text.
    std::string lastHelloDetailsJson() const;
    std::vector<std::string> goodbyeReasons() const;
    int abortsReceived() const;
    int closeFramesReceived() const;
    int connectionsAccepted() const;
    int handshakesRefused() const;
    int openConnections() const;
    // Messages the client must never send (SUBSCRIBE, UNSUBSCRIBE), as text.
    std::vector<std::string> violations() const;
    std::string negotiatedProtocol() const;
    // Binary frames received (the client sends text frames only).
    int binaryFramesReceived() const;
    // The request path of the last websocket handshake.
    std::string lastPath() const;
    void clearRecords();

    // The library's entry point for every server event.
    static int serviceCallback(lws* socket, int reason, void* user, void* in, size_t length);

private:
    enum class OutKind { Frame, Close, Drop };
    struct Out {
        OutKind kind = OutKind::Frame;
        std::string bytes;
        int flags = 0;
    };
    struct Session {
        int serial = 0;
        int64_t sessionId = 0;
        bool joined = false;
        bool routerGoodbye = false;
        bool muted = false;
        std::string label;
        std::string receiving;
        std::deque<Out> out;
    };

    int handle(lws* socket, int reason, void* in, size_t length);
    void handleFrame(lws* socket, Session& session, const std::string& text);
    void queue(Session& session, const std::string& text);
    void queueFragments(Session& session, const std::string& text, size_t sent, size_t fragments, bool drop);
    void wake();
    void touch();
    void answerLater(int serial, std::string text);

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::thread thread;
    std::vector<std::thread> timers;
    std::condition_variable timersStop;
    lws_context* context = nullptr;
    Options options;
    int listenPort = 0;

    std::map<lws*, Session> sessions;
    int nextSerial = 0;
    int64_t nextSessionId = 1000;
    int64_t nextPublicationId = 5000;
    int64_t nextSubscriptionId = 9000;
    JoinMode joinMode = JoinMode::Welcome;
    std::string abortReason = "wamp.error.not_authorized";
    std::string welcomeDetails = "{}";
    HelloCheck helloCheck;
    std::function<void(const Exchange&)> exchangeLog;
    bool recording = true;
    std::map<std::string, int64_t> topicSubscriptions;
    std::chrono::milliseconds slowDelay { 50 };
    bool muted = false;
    bool rejectHandshakes = false;

    std::vector<std::string> inboundFrames;
    std::map<std::string, int> calls;
    std::map<std::string, int> publishes;
    int hellos = 0;
    std::string lastHello = "{}";
    std::vector<std::string> goodbyes;
    int aborts = 0;
    int closeFrames = 0;
    int accepted = 0;
    int refused = 0;
    std::vector<std::string> violationFrames;
    std::string protocolName;
    std::string handshakePath;
    int binaryFrames = 0;
};

} // namespace brimvale::standin
