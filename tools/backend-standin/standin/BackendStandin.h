#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brimvale::standin {

class LoopbackHttpServer;
class PacketBackend;
class WampRouter;

// The local backend stand-in: serves the signed login answer (credentials, "config" and
// "user"), the command-packet endpoint (one ledger per open session) and the realtime
// router on 127.0.0.1, from a data folder of sample game data. The program
// brimvale-backend-standin wraps it; tests start one per test.
//
// Thread-safe: the HTTP server's pool threads and the router's thread share one mutex
// over accounts and sessions. Tokens, session ids, signatures and form values never
// reach the exchange log.
class BackendStandin {
public:
    struct Options {
        int port = 0; // HTTP(S); 0 takes a free port
        int wampPort = 0; // the router; 0 takes a free port
        std::string dataDir; // empty: the shipped data folder
        bool tls = false;
        std::string keyFile; // 40 hex digits; empty: the shipped development key
        std::string readyFile; // written once both listeners are up; may be empty
        std::string logFile; // the exchange log; empty: stderr
        // Where the certificate goes when there is no ready file; empty: a private
        // temporary folder.
        std::string certDir;
    };

    // How start() failed: a setting or file that is wrong (the program exits 2) or a
    // listener that could not be opened (exit 1).
    enum class Failure { None, Setting, Listen };

    struct Account {
        int64_t id = 0;
        std::string token;
        std::string sessionId; // the open session; empty for none
        std::string userJson; // the player's data
    };

    BackendStandin();
    ~BackendStandin();
    BackendStandin(const BackendStandin&) = delete;
    BackendStandin& operator=(const BackendStandin&) = delete;

    // The shipped data folder (its source-tree path).
    static std::string shippedDataDir();

    // Loads the data folder and the key, starts both listeners and writes the ready file.
    // False with error() and failure() set when it could not.
    bool start(const Options& options);
    // Stops both listeners (handlers in progress finish). Idempotent.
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

    // For tests.
    void setClock(std::function<int64_t()> secondsNow);
    std::vector<Account> accounts() const;
    // The open session's ledger of an account: command numbers in order.
    std::vector<int32_t> ledgerNumbers(int64_t userId) const;
    // A command that rides in the next packet answer of the account's open session.
    void pushCommand(
        int64_t userId, const std::string& cid, const std::string& cmd, const std::string& argsJson);
    // The last exchange-log lines (at most a few hundred).
    std::vector<std::string> exchangeLog() const;
    // The router, for pushing events to joined sessions.
    WampRouter& router() { return *wamp; }

    static std::string hmacHex(const std::string& key, const std::string& bytes);

private:
    struct Session;
    void serve();
    void logLine(const std::string& line);
    std::string helloCheck(const std::string& realm, const std::string& detailsJson);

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

    std::unique_ptr<LoopbackHttpServer> http;
    std::unique_ptr<WampRouter> wamp;

    mutable std::mutex mutex;
    std::function<int64_t()> clock;
    std::map<int64_t, Account> accountsById;
    std::map<int64_t, std::shared_ptr<PacketBackend>> ledgers; // by account, of its open session
    std::deque<std::string> logLines;
    std::FILE* logStream = nullptr;
};

} // namespace brimvale::standin
