#pragma once

#include "packets/PacketBackend.h"
#include "standin/StandinState.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace brimvale::standin {

class LoopbackHttpServer;
class WampRouter;

// The local backend stand-in: serves the signed login answer (credentials, "config" and
// "user"), the command-packet endpoint (one ledger per open session) and the realtime
// router on 127.0.0.1, from a data folder of sample game data. The program
// brimvale-backend-standin wraps it; tests start one per test.
//
// Thread-safe: the HTTP server's pool threads and the router's thread share one mutex
// over accounts, sessions, ledgers and player data. A login or a packet is applied and
// the state written under it, before the answer leaves, so a resend waits for its first
// copy and nothing is promised that was not stored. Tokens, session ids, signatures and
// form values never reach the exchange log.
class BackendStandin {
public:
    struct Options {
        int port = 0; // HTTP(S); 0 takes a free port
        int wampPort = 0; // the router; 0 takes a free port
        std::string dataDir; // empty: the shipped data folder
        bool tls = false;
        std::string keyFile; // 40 hex digits; empty: the shipped development key
        // Accounts, player data and ledgers are kept in this file between runs; empty
        // keeps everything in memory.
        std::string stateFile;
        std::string readyFile; // written once both listeners are up; may be empty
        std::string logFile; // the exchange log; empty: stderr
        // Where the certificate goes when there is no ready file; empty: a private
        // temporary folder.
        std::string certDir;
    };

    // How start() failed: a setting or file that is wrong (the program exits 2) or a
    // listener that could not be opened (exit 1).
    enum class Failure { None, Setting, Listen };

    using Account = StandinAccount;

    // What a command handler works on: the account, the command's "args" (JSON text),
    // the player's data (a JSON dictionary as text, which the handler may change) and the
    // commands it pushes to the client, which ride in this packet's answer.
    struct CommandContext {
        int64_t userId;
        const std::string& argsJson;
        std::string& userJson;
        std::vector<PacketBackend::Push>& pushes;
        void push(const std::string& cid, const std::string& cmd, const std::string& argsJson = "[]")
        {
            pushes.push_back({ cid, cmd, argsJson });
        }
    };
    // Applies one command of a packet and gives its "result" (JSON text; empty for {}).
    // Runs under the stand-in's lock.
    using CommandHandler = std::function<std::string(CommandContext& context)>;

    // Writes the state file; false when it could not. The default writes a temporary file
    // in the same folder (0600), syncs it, renames it over `path` and syncs the folder.
    using StateWriter = std::function<bool(const std::string& path, const std::string& text)>;

    BackendStandin();
    ~BackendStandin();
    BackendStandin(const BackendStandin&) = delete;
    BackendStandin& operator=(const BackendStandin&) = delete;

    // The shipped data folder (its source-tree path).
    static std::string shippedDataDir();

    // Loads the data folder and the key, starts both listeners and writes the ready file.
    // False with error() and failure() set when it could not.
    bool start(const Options& options);
    // Stops both listeners (handlers in progress finish) and writes the state. Idempotent.
    void stop();

    const std::string& error() const { return lastError; }
    Failure failure() const { return lastFailure; }
    std::string httpUrl() const;
    std::string wampUrl() const;
    int httpPort() const;
    int wampPort() const;
    // With TLS: the certificate a client trusts and its "sha256//" pin.
    std::string caFile() const { return certPath; }
    std::string pin() const { return certPin; }
    // The HMAC key in use (bytes).
    const std::string& signingKey() const { return key; }

    // For tests: how the answer to the next login request is changed. It applies, once, to
    // the next login request that passes the stand-in's own checks (signature, form, ids
    // and token); requests the stand-in refuses keep their normal answer and leave it
    // waiting. Everything is optional; a default-made override changes nothing.
    //   LoginOverride change;
    //   change.errorCode = 2;                        // {"error":{"code":2,"message":...}}
    //   standin.overrideNextLogin(change);
    struct LoginOverride {
        enum class Signature { Right, Wrong, Missing, UpperCase };
        // How "x-cv-sign" is written when the request asked for it ("X-Accept: cv-sign"):
        // over the answer body with the key, with another key, not at all, or with the
        // right digits in upper case.
        Signature signature = Signature::Right;
        // The answer's status; 0 keeps the normal one (200, or 400 for an error answer).
        int status = 0;
        // An error answer {"error": {"code": n, "message": m}} with this wire code. The
        // message is errorMessage, or when that is empty the shared table's text for the
        // code. No account or session is made or changed.
        std::optional<int> errorCode;
        std::string errorMessage;
        // This exact body instead of the answer (after the delay and with the signature
        // above). No account or session is made or changed.
        std::optional<std::string> rawBody;
        // A JSON dictionary whose keys are added to the answer's top level, replacing keys
        // of the same name (for example {"security_token": 5} or {"http_code": 503}).
        std::string extraJson;
        // Top-level keys taken out of the answer (for example "session_id").
        std::vector<std::string> removedKeys;
        // How long the answer waits after the login was applied (stop() ends the wait).
        std::chrono::milliseconds delay { 0 };
    };
    // Replaces the pending override, if any.
    void overrideNextLogin(LoginOverride change);
    // Whether an override is still waiting for its login.
    bool loginOverridePending() const;

    // The handler of a command name (replacing one of the same name); an empty function
    // takes it out. Commands without a handler get "result": {}.
    void setCommandHandler(const std::string& cmd, CommandHandler handler);

    // For tests.
    void setClock(std::function<int64_t()> secondsNow);
    // Replaces the state writer (an empty function restores the default). It is called
    // after every change, also without a state file (with an empty path); when it fails
    // the change is undone and the exchange answered 503.
    void setStateWriter(StateWriter writer);
    static bool writeFileAtomically(const std::string& path, const std::string& text);
    std::vector<Account> accounts() const;
    // The open session's ledger of an account: command numbers in order, and whole.
    std::vector<int32_t> ledgerNumbers(int64_t userId) const;
    std::vector<PacketBackend::LedgerEntry> ledger(int64_t userId) const;
    // A command that rides in the next packet answer of the account's open session (and
    // in that answer's resends only), kept in the state until then.
    void pushCommand(
        int64_t userId, const std::string& cid, const std::string& cmd, const std::string& argsJson);
    // The last exchange-log lines (at most a few hundred).
    std::vector<std::string> exchangeLog() const;
    // An EVENT [36, subscriptionId, publicationId, {}, args, kwargs] to every realtime
    // session the account joined (JSON texts; empty leaves them out). Answers how many
    // sessions got it.
    int pushEvent(int64_t userId, int64_t subscriptionId, const std::string& argsJson,
        const std::string& kwargsJson = "");
    // The router, for scripting.
    WampRouter& router() { return *wamp; }

    static std::string hmacHex(const std::string& key, const std::string& bytes);

private:
    void serve();
    std::shared_ptr<PacketBackend> makeLedger(int64_t userId);
    // Caller holds the mutex. Writes the state when it changed; false when the writer
    // failed (the caller then undoes its change).
    bool storeState();
    std::string stateText() const;
    void logLine(const std::string& line);
    void logExchange(const httplib::Request& request, int status, int64_t userId, size_t outSize,
        const std::string& note, std::chrono::steady_clock::time_point began);
    std::string helloCheck(const std::string& realm, const std::string& detailsJson, std::string& label);

    Options options;
    std::string key;
    std::string configJson;
    std::string userJson;
    std::string loginJson;
    std::string welcomeJson;
    std::string staticDir;
    std::string certPath;
    std::string certKeyPath;
    std::string certPin;
    std::string privateCertDir;
    std::string lastError;
    Failure lastFailure = Failure::None;
    bool running = false; // start() succeeded and stop() has not run since

    std::unique_ptr<LoopbackHttpServer> http;
    std::unique_ptr<WampRouter> wamp;

    mutable std::mutex mutex;
    std::function<int64_t()> clock;
    std::map<int64_t, Account> accountsById;
    std::map<std::string, CommandHandler> handlers;
    StateWriter stateWriter;
    bool writerReplaced = false;
    std::string storedText; // the state as last written
    std::map<int64_t, std::shared_ptr<PacketBackend>> ledgers; // by account, of its open session
    std::deque<std::string> logLines;
    std::optional<LoginOverride> nextLogin;
    std::FILE* logStream = nullptr;
};

} // namespace brimvale::standin
