#include "standin/BackendStandin.h"
#include "json/RapidJson.h"

#include "cert/TestCertificate.h"
#include "http/LoopbackHttpServer.h"
#include "packets/PacketBackend.h"
#include "standin/CommandHandlers.h"
#include "wamp/WampRouter.h"

#include "LoginWire.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

#ifndef BRIMVALE_STANDIN_DATA_DIR
#error "BRIMVALE_STANDIN_DATA_DIR must name the shipped data folder"
#endif

namespace brimvale::standin {

namespace fs = std::filesystem;
namespace wire = ostrel::login_wire;

namespace {

// Login forms are a few hundred bytes, but a login may carry many linked-account mappings.
constexpr size_t kMaxLoginBody = 1024 * 1024;
constexpr size_t kMaxPacketBody = 1024 * 1024;
// Ledger entries kept per session: a resend only ever concerns the last packets.
constexpr size_t kLedgerEntriesKept = 1000;
constexpr size_t kLogLinesKept = 300;

std::string readText(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string jsonText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

rapidjson::Value stringValue(std::string_view text, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value value;
    value.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    return value;
}

std::string randomHex(size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        std::abort(); // no randomness: no safe tokens can be made
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0f];
    }
    return out;
}

bool decodeHex(const std::string& text, std::string& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + i + 2)
            return false;
        bytes += static_cast<char>(value);
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// A positive decimal int64 with digits only; 0 otherwise.
int64_t parseId(const std::string& text)
{
    if (text.empty() || text.size() > 19)
        return 0;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0
        || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    return value;
}

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0f];
    }
    return out;
}

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Replaces the placeholders in every string value of `value`.
void substitute(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator,
    const std::vector<std::pair<std::string, std::string>>& replacements)
{
    if (value.IsString()) {
        std::string text(value.GetString(), value.GetStringLength());
        bool changed = false;
        for (const auto& [from, to] : replacements) {
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
                changed = true;
            }
        }
        if (changed)
            value = stringValue(text, allocator);
    } else if (value.IsObject()) {
        for (auto& member : value.GetObject())
            substitute(member.value, allocator, replacements);
    } else if (value.IsArray()) {
        for (auto& item : value.GetArray())
            substitute(item, allocator, replacements);
    }
}

const std::string* formValue(const PacketBackend::Pairs& form, const std::string& name)
{
    for (const auto& [key, value] : form) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

bool wantsSignature(const httplib::Request& request)
{
    for (const auto& [name, value] : request.headers) {
        if (strcasecmp(name.c_str(), "X-Accept") == 0 && value == "cv-sign")
            return true;
    }
    return false;
}

// Every part of a form body has a name and "="; anything else is not a form.
bool looksLikeForm(const std::string& body)
{
    if (body.empty())
        return false;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string part = body.substr(start, end - start);
        if (part.empty() || part.find('=') == std::string::npos || part.front() == '=')
            return false;
        for (unsigned char c : part) {
            if (c < 0x20 || c == '{' || c == '"')
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string errorBody(wire::LoginError code, const std::string& message)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value error(rapidjson::kObjectType);
    error.AddMember("code", static_cast<int>(code), allocator);
    error.AddMember("message", stringValue(message, allocator), allocator);
    document.AddMember(stringValue(wire::kError, allocator), error, allocator);
    return jsonText(document);
}

std::string simpleError(const std::string& message)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    document.AddMember("error", stringValue(message, allocator), allocator);
    return jsonText(document);
}

// The override's extra keys replace or join the answer's top level; its removed keys go.
void applyKeyChanges(rapidjson::Document& document, const BackendStandin::LoginOverride& change)
{
    if (!document.IsObject())
        return;
    auto& allocator = document.GetAllocator();
    for (const auto& name : change.removedKeys)
        document.RemoveMember(name.c_str());
    if (change.extraJson.empty())
        return;
    rapidjson::Document extra;
    parseJson(extra, change.extraJson);
    if (!extra.IsObject())
        return;
    for (auto& member : extra.GetObject()) {
        rapidjson::Value name(member.name, allocator);
        rapidjson::Value value(member.value, allocator);
        document.RemoveMember(name);
        document.AddMember(name, value, allocator);
    }
}

std::string timeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

BackendStandin::BackendStandin()
    : clock([] { return static_cast<int64_t>(std::time(nullptr)); })
    , handlers(shippedCommandHandlers())
    , stateWriter(&BackendStandin::writeFileAtomically)
{
}

BackendStandin::~BackendStandin()
{
    stop();
    if (!privateCertDir.empty()) {
        std::error_code ignored;
        fs::remove_all(privateCertDir, ignored);
    }
}

std::string BackendStandin::shippedDataDir()
{
    return BRIMVALE_STANDIN_DATA_DIR;
}

std::string BackendStandin::hmacHex(const std::string& key, const std::string& bytes)
{
    return PacketBackend::hmacHex(key, bytes);
}

bool BackendStandin::start(const Options& options_)
{
    stop();
    options = options_;
    lastError.clear();
    lastFailure = Failure::Setting;
    const fs::path data = options.dataDir.empty() ? fs::path(shippedDataDir()) : fs::path(options.dataDir);

    // The four JSON files, each a dictionary.
    struct File {
        const char* name;
        std::string* text;
    };
    const File files[] = { { "config.json", &configJson }, { "user.json", &userJson },
        { "login.json", &loginJson }, { "welcome.json", &welcomeJson } };
    for (const auto& file : files) {
        bool ok = false;
        *file.text = readText(data / file.name, ok);
        if (!ok) {
            lastError = "data folder " + data.string() + ": " + file.name + " is missing or unreadable";
            return false;
        }
        rapidjson::Document document;
        if (!parseJson(document, *file.text) || !document.IsObject()) {
            lastError = "data folder " + data.string() + ": " + file.name + " is not a JSON dictionary";
            return false;
        }
    }
    staticDir = (data / "static").string();

    // The signing key: 40 hex digits on one line.
    const std::string keyPath
        = options.keyFile.empty() ? (data / "dev-signing-key").string() : options.keyFile;
    bool keyRead = false;
    const std::string keyText = trimmed(readText(keyPath, keyRead));
    if (!keyRead || keyText.size() != 40 || !decodeHex(keyText, key)) {
        lastError = "key file " + keyPath + " does not hold 40 hex digits";
        return false;
    }

    {
        std::lock_guard lock(mutex);
        accountsById.clear();
        ledgers.clear();
        storedText.clear();
    }
    if (!options.stateFile.empty()) {
        std::error_code ec;
        const fs::path statePath(options.stateFile);
        if (fs::exists(statePath, ec)) {
            bool ok = false;
            const std::string text = readText(statePath, ok);
            StandinState state;
            std::string problem;
            if (!ok)
                problem = "cannot be read";
            else if (!readStandinState(text, state, problem))
                problem += "; the file is left as it is";
            if (!problem.empty()) {
                lastError = "state file " + options.stateFile + ": " + problem;
                return false;
            }
            std::lock_guard lock(mutex);
            for (auto& [account, saved] : state.accounts) {
                const int64_t id = account.id;
                const bool hasSession = !account.sessionSha256.empty();
                accountsById[id] = std::move(account);
                if (hasSession) {
                    auto ledger = makeLedger(id);
                    ledger->restore(saved);
                    ledgers[id] = std::move(ledger);
                }
            }
            storedText = text;
        } else {
            const fs::path folder = statePath.parent_path().empty() ? fs::path(".") : statePath.parent_path();
            if (!fs::is_directory(folder, ec)) {
                lastError = "state file " + options.stateFile + ": its folder does not exist";
                return false;
            }
        }
    }

    if (!options.logFile.empty()) {
        logStream = std::fopen(options.logFile.c_str(), "a");
        if (!logStream) {
            lastError = "log file " + options.logFile + " cannot be opened";
            return false;
        }
    }
    if (options.keyFile.empty())
        logLine("warning: signing with the shipped development key (a public value, for loopback only)");

    if (options.tls) {
        std::string folder = options.certDir;
        if (folder.empty() && !options.readyFile.empty())
            folder = fs::path(options.readyFile).parent_path().string();
        if (folder.empty()) {
            std::string pattern = (fs::temp_directory_path() / "brimvale-standin-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                lastError = "cannot make a private folder for the certificate";
                return false;
            }
            privateCertDir = folder = pattern;
        }
        const TestCertificate certificate = TestCertificate::create(folder, "standin");
        if (!certificate.ok()) {
            lastError = "certificate: " + certificate.error;
            return false;
        }
        certPath = certificate.certPath;
        certKeyPath = certificate.keyPath;
        certPin = certificate.pin;
        http = std::make_unique<LoopbackHttpServer>(certificate.certPath, certificate.keyPath);
    } else {
        http = std::make_unique<LoopbackHttpServer>();
    }
    http->setRecording(false);
    serve();

    lastFailure = Failure::Listen;
    if (!http->start(options.port)) {
        lastError = "cannot listen on 127.0.0.1 port " + std::to_string(options.port);
        http.reset();
        return false;
    }
    wamp = std::make_unique<WampRouter>();
    wamp->setRecording(false);
    wamp->setWelcomeDetails(welcomeJson);
    wamp->setHelloCheck([this](const std::string& realm, const std::string& details, std::string& label) {
        return helloCheck(realm, details, label);
    });
    wamp->setExchangeLog([this](const WampRouter::Exchange& exchange) {
        logLine("WAMP " + exchange.type + (exchange.uri.empty() ? "" : " " + exchange.uri) + " "
            + (exchange.reply.empty() ? "-" : exchange.reply) + " user "
            + (exchange.label.empty() ? "0" : exchange.label) + " in " + std::to_string(exchange.inBytes)
            + " out " + std::to_string(exchange.outBytes) + " " + std::to_string(exchange.took.count())
            + " ms");
    });
    WampRouter::Options routerOptions;
    routerOptions.port = options.wampPort;
    if (options.tls) {
        routerOptions.certificatePath = certPath;
        routerOptions.privateKeyPath = certKeyPath;
    }
    if (!wamp->start(routerOptions)) {
        lastError = "cannot listen on 127.0.0.1 port " + std::to_string(options.wampPort) + " (router)";
        stop();
        return false;
    }

    if (!options.readyFile.empty()) {
        std::string text = "http_url=" + httpUrl() + "\nwamp_url=" + wampUrl() + "\n";
        if (options.tls)
            text += "ca_file=" + certPath + "\npin=" + certPin + "\n";
        const std::string temporary = options.readyFile + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out || std::rename(temporary.c_str(), options.readyFile.c_str()) != 0) {
            lastFailure = Failure::Setting;
            lastError = "ready file " + options.readyFile + " cannot be written";
            stop();
            return false;
        }
    }
    lastFailure = Failure::None;
    running = true;
    logLine("listening: " + httpUrl() + " and " + wampUrl());
    return true;
}

void BackendStandin::stop()
{
    const bool wasRunning = running;
    running = false;
    if (http)
        http->stop();
    if (wamp)
        wamp->stop();
    http.reset();
    wamp.reset();
    std::unique_lock lock(mutex);
    if (wasRunning && !options.stateFile.empty() && !storeState()) {
        lock.unlock();
        logLine("warning: the state could not be written to " + options.stateFile);
        lock.lock();
    }
    if (logStream) {
        std::fclose(logStream);
        logStream = nullptr;
    }
}

std::string BackendStandin::httpUrl() const
{
    return http ? http->baseUrl() : std::string();
}

std::string BackendStandin::wampUrl() const
{
    return wamp ? std::string(options.tls ? "wss" : "ws") + "://localhost:" + std::to_string(wamp->port())
                : std::string();
}

int BackendStandin::httpPort() const
{
    return http ? http->port() : 0;
}

int BackendStandin::wampPort() const
{
    return wamp ? wamp->port() : 0;
}

void BackendStandin::setClock(std::function<int64_t()> secondsNow)
{
    std::lock_guard lock(mutex);
    clock = std::move(secondsNow);
}

std::vector<BackendStandin::Account> BackendStandin::accounts() const
{
    std::lock_guard lock(mutex);
    std::vector<Account> out;
    for (const auto& [id, account] : accountsById)
        out.push_back(account);
    return out;
}

std::vector<PacketBackend::LedgerEntry> BackendStandin::ledger(int64_t userId) const
{
    std::lock_guard lock(mutex);
    const auto it = ledgers.find(userId);
    return it == ledgers.end() ? std::vector<PacketBackend::LedgerEntry>() : it->second->ledger();
}

std::vector<int32_t> BackendStandin::ledgerNumbers(int64_t userId) const
{
    std::vector<int32_t> numbers;
    for (const auto& entry : ledger(userId))
        numbers.push_back(entry.number);
    return numbers;
}

void BackendStandin::setCommandHandler(const std::string& cmd, CommandHandler handler)
{
    std::lock_guard lock(mutex);
    if (handler)
        handlers[cmd] = std::move(handler);
    else
        handlers.erase(cmd);
}

void BackendStandin::setStateWriter(StateWriter writer)
{
    std::lock_guard lock(mutex);
    writerReplaced = static_cast<bool>(writer);
    stateWriter = writer ? std::move(writer) : StateWriter(&BackendStandin::writeFileAtomically);
    storedText = stateText();
}

std::shared_ptr<PacketBackend> BackendStandin::makeLedger(int64_t userId)
{
    auto ledger = std::make_shared<PacketBackend>(key, key);
    ledger->setRequireBodySignature(true);
    ledger->setRestartOnRenumber(true);
    ledger->setStrictCommands(true);
    ledger->setStoredAnswers(true);
    ledger->setRecording(false);
    ledger->setLedgerLimit(kLedgerEntriesKept);
    ledger->setCommandResult("{}");
    // Runs inside PacketBackend::handle, which the packet handler calls with the mutex held.
    ledger->setApplier([this, userId](int32_t, const std::string& cmd, const std::string& args,
                           std::vector<PacketBackend::Push>& pushes) {
        const auto handler = handlers.find(cmd);
        const auto account = accountsById.find(userId);
        if (handler == handlers.end() || account == accountsById.end())
            return std::string();
        CommandContext context { userId, args, account->second.userJson, pushes };
        return handler->second(context);
    });
    return ledger;
}

std::string BackendStandin::stateText() const
{
    StandinState state;
    for (const auto& [id, account] : accountsById) {
        StandinState::Entry entry;
        entry.account = account;
        const auto ledger = ledgers.find(id);
        if (ledger != ledgers.end())
            entry.ledger = ledger->second->saved();
        state.accounts.push_back(std::move(entry));
    }
    return writeStandinState(state);
}

bool BackendStandin::storeState()
{
    if (options.stateFile.empty() && !writerReplaced)
        return true;
    std::string text = stateText();
    if (text == storedText)
        return true;
    if (!stateWriter(options.stateFile, text))
        return false;
    storedText = std::move(text);
    return true;
}

bool BackendStandin::writeFileAtomically(const std::string& path, const std::string& text)
{
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temporary = (folder / (target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data()); // 0600
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void BackendStandin::pushCommand(
    int64_t userId, const std::string& cid, const std::string& cmd, const std::string& argsJson)
{
    std::lock_guard lock(mutex);
    const auto it = ledgers.find(userId);
    if (it == ledgers.end())
        return;
    const PacketBackend::Saved before = it->second->saved();
    it->second->pushCommand(cid, cmd, argsJson);
    if (!storeState())
        it->second->restore(before);
}

void BackendStandin::overrideNextLogin(LoginOverride change)
{
    std::lock_guard lock(mutex);
    nextLogin = std::move(change);
}

bool BackendStandin::loginOverridePending() const
{
    std::lock_guard lock(mutex);
    return nextLogin.has_value();
}

std::vector<std::string> BackendStandin::exchangeLog() const
{
    std::lock_guard lock(mutex);
    return { logLines.begin(), logLines.end() };
}

void BackendStandin::logExchange(const httplib::Request& request, int status, int64_t userId, size_t outSize,
    const std::string& note, std::chrono::steady_clock::time_point began)
{
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
              .count();
    logLine(request.method + " " + request.path + " " + std::to_string(status) + " user "
        + std::to_string(userId) + " in " + std::to_string(request.body.size()) + " out "
        + std::to_string(outSize) + " " + std::to_string(ms) + " ms" + (note.empty() ? "" : " " + note));
}

void BackendStandin::logLine(const std::string& line)
{
    const std::string text = timeStamp() + " " + line;
    std::lock_guard lock(mutex);
    logLines.push_back(text);
    while (logLines.size() > kLogLinesKept)
        logLines.pop_front();
    std::FILE* stream = logStream ? logStream : stderr;
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

std::string BackendStandin::helloCheck(
    const std::string& realm, const std::string& detailsJson, std::string& label)
{
    rapidjson::Document details;
    parseJson(details, detailsJson);
    const bool idOk = details.IsObject() && details.HasMember("user_id") && details["user_id"].IsInt64();
    if (idOk)
        label = std::to_string(details["user_id"].GetInt64()); // names the session in the log
    if (!realm.empty())
        return "wamp.error.no_such_realm";
    if (!idOk || !details.HasMember("security_token") || !details["security_token"].IsString())
        return "wamp.error.not_authorized";
    std::lock_guard lock(mutex);
    const auto it = accountsById.find(details["user_id"].GetInt64());
    if (it == accountsById.end()
        || !sameText(it->second.tokenSha256, sha256Hex(details["security_token"].GetString())))
        return "wamp.error.not_authorized";
    return {};
}

int BackendStandin::pushEvent(
    int64_t userId, int64_t subscriptionId, const std::string& argsJson, const std::string& kwargsJson)
{
    return wamp ? wamp->eventToLabel(std::to_string(userId), subscriptionId, argsJson, kwargsJson) : 0;
}

void BackendStandin::serve()
{
    // Answers with `status` and `body`, signs the body when asked to, logs the exchange.
    auto finish = [this](const httplib::Request& request, httplib::Response& response, int status,
                      const std::string& body, int64_t userId, const std::string& note,
                      std::chrono::steady_clock::time_point began,
                      const std::string& contentType = "application/json",
                      LoginOverride::Signature sign = LoginOverride::Signature::Right) {
        response.status = status;
        if (wantsSignature(request) && sign != LoginOverride::Signature::Missing) {
            std::string signature
                = hmacHex(sign == LoginOverride::Signature::Wrong ? key + "-not" : key, body);
            if (sign == LoginOverride::Signature::UpperCase)
                std::transform(signature.begin(), signature.end(), signature.begin(),
                    [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            response.set_header("x-cv-sign", signature);
        }
        response.set_content(body, contentType);
        logExchange(request, status, userId, body.size(), note, began);
    };

    // Login: POST <base>/user/<id>/<deviceId>/login
    http->handlePost(R"((.*)/user/([^/]*)/([^/]*)/login)", kMaxLoginBody,
        [this, finish](const httplib::Request& request, httplib::Response& response, bool tooLarge) {
            const auto began = std::chrono::steady_clock::now();
            auto bad = [&](const std::string& reason) {
                finish(request, response, 400, errorBody(wire::LoginError::BadRequest, reason), 0, reason,
                    began);
            };
            if (tooLarge) {
                finish(request, response, 413, errorBody(wire::LoginError::BadRequest, "request too large"),
                    0, "request too large", began);
                return;
            }
            const std::string signature = request.get_header_value("x-cv-sign");
            if (!request.has_header("x-cv-sign"))
                return bad("no x-cv-sign");
            if (!sameText(signature, hmacHex(key, request.body)))
                return bad("bad signature");
            if (!looksLikeForm(request.body))
                return bad("body is not a form");
            const int64_t pathId = parseId(request.matches[2]);
            if (pathId == 0)
                return bad("user id in the path is not a positive integer");
            const PacketBackend::Pairs form = PacketBackend::parseForm(request.body);
            int userIdValues = 0;
            for (const auto& [name, value] : form) {
                if (name != wire::kParamUserId)
                    continue;
                ++userIdValues;
                if (parseId(value) != pathId)
                    return bad("user_id differs from the path");
            }
            if (userIdValues == 0)
                return bad("no user_id");
            const std::string* tokenValue = formValue(form, std::string(wire::kParamSecurityToken));
            const std::string token = tokenValue ? *tokenValue : std::string();

            std::string note;
            std::string answer;
            int status = 200;
            std::optional<LoginOverride> change;
            {
                std::unique_lock lock(mutex);
                auto it = accountsById.find(pathId);
                const bool known = it != accountsById.end();
                if ((known && (token.empty() || !sameText(sha256Hex(token), it->second.tokenSha256)))
                    || (!known && !token.empty())) {
                    lock.unlock();
                    finish(request, response, 401,
                        errorBody(wire::LoginError::InvalidSecurityToken,
                            std::string(wire::loginErrorMessage(
                                static_cast<int32_t>(wire::LoginError::InvalidSecurityToken)))),
                        pathId, "invalid security token", began);
                    return;
                }
                change.swap(nextLogin);
                if (change && (change->errorCode || change->rawBody)) {
                    lock.unlock();
                    std::string body;
                    if (change->rawBody) {
                        body = *change->rawBody;
                    } else {
                        const int code = *change->errorCode;
                        const std::string message = !change->errorMessage.empty()
                            ? change->errorMessage
                            : std::string(wire::loginErrorMessage(code));
                        rapidjson::Document document;
                        document.Parse(errorBody(static_cast<wire::LoginError>(code), message).c_str());
                        applyKeyChanges(document, *change);
                        body = jsonText(document);
                    }
                    const int overriddenStatus
                        = change->status != 0 ? change->status : (change->rawBody ? 200 : 400);
                    std::string overriddenNote = "answer overridden";
                    if (change->delay.count() > 0 && http->sleepUnlessStopped(change->delay))
                        overriddenNote += " (delay cut by stop)";
                    finish(request, response, overriddenStatus, body, pathId, overriddenNote, began,
                        "application/json", change->signature);
                    return;
                }

                // Undone when the state cannot be stored.
                const std::optional<Account> accountBefore
                    = known ? std::optional<Account>(it->second) : std::nullopt;
                const auto ledgerFound = ledgers.find(pathId);
                const std::shared_ptr<PacketBackend> ledgerBefore
                    = ledgerFound == ledgers.end() ? nullptr : ledgerFound->second;

                std::string newToken = token;
                if (!known) {
                    Account account;
                    account.id = pathId;
                    newToken = randomHex(32);
                    account.tokenSha256 = sha256Hex(newToken);
                    account.userJson = userJson;
                    it = accountsById.emplace(pathId, std::move(account)).first;
                    note = "new account";
                } else {
                    note = "login";
                }
                Account& account = it->second;
                const std::string session = randomHex(16);
                account.sessionSha256 = sha256Hex(session);
                account.token = newToken;
                account.sessionId = session;
                ledgers[pathId] = makeLedger(pathId);

                if (!storeState()) {
                    if (accountBefore)
                        it->second = *accountBefore;
                    else
                        accountsById.erase(it);
                    if (ledgerBefore)
                        ledgers[pathId] = ledgerBefore;
                    else
                        ledgers.erase(pathId);
                    nextLogin.swap(change); // the retry gets the override
                    lock.unlock();
                    finish(request, response, 503,
                        errorBody(static_cast<wire::LoginError>(503),
                            "The account could not be stored; try again."),
                        pathId, "state not stored", began);
                    return;
                }

                rapidjson::Document document(rapidjson::kObjectType);
                auto& allocator = document.GetAllocator();
                document.AddMember(
                    stringValue(wire::kUserId, allocator), rapidjson::Value(pathId), allocator);
                document.AddMember(stringValue(wire::kSecurityToken, allocator),
                    stringValue(newToken, allocator), allocator);
                document.AddMember(
                    stringValue(wire::kSessionId, allocator), stringValue(session, allocator), allocator);
                rapidjson::Document extra;
                parseJson(extra, loginJson);
                for (auto& member : extra.GetObject()) {
                    rapidjson::Value name(member.name, allocator);
                    rapidjson::Value value(member.value, allocator);
                    document.RemoveMember(name);
                    document.AddMember(name, value, allocator);
                }
                rapidjson::Document config;
                parseJson(config, configJson);
                substitute(config, config.GetAllocator(),
                    { { "${HTTP_URL}", httpUrl() }, { "${WAMP_URL}", wampUrl() } });
                document.AddMember(
                    stringValue(wire::kConfig, allocator), rapidjson::Value(config, allocator), allocator);
                rapidjson::Document user;
                parseJson(user, account.userJson);
                if (user.IsObject()) {
                    user.RemoveMember("timestamp");
                    user.AddMember("timestamp", rapidjson::Value(clock()), user.GetAllocator());
                    if (!user.HasMember("playerInfo") || !user["playerInfo"].IsObject()) {
                        user.RemoveMember("playerInfo");
                        user.AddMember(
                            "playerInfo", rapidjson::Value(rapidjson::kObjectType), user.GetAllocator());
                    }
                    auto& info = user["playerInfo"];
                    info.RemoveMember("id");
                    info.AddMember(
                        "id", stringValue(std::to_string(pathId), user.GetAllocator()), user.GetAllocator());
                }
                document.AddMember(
                    stringValue(wire::kUser, allocator), rapidjson::Value(user, allocator), allocator);
                if (change) {
                    applyKeyChanges(document, *change);
                    note += " (answer overridden)";
                }
                answer = jsonText(document);
            }
            auto sign = LoginOverride::Signature::Right;
            if (change) {
                if (change->status != 0)
                    status = change->status;
                sign = change->signature;
                if (change->delay.count() > 0 && http->sleepUnlessStopped(change->delay))
                    note += " (delay cut by stop)";
            }
            finish(request, response, status, answer, pathId, note, began, "application/json", sign);
        });

    // Command packets: POST <base>/vazaruvederi/packet/execution. The whole exchange runs
    // under the mutex, so a resend that arrives while its first copy is handled waits for
    // it and is then answered from the ledger.
    http->handlePost(R"((.*)/vazaruvederi/packet/execution)", kMaxPacketBody,
        [this, finish](const httplib::Request& request, httplib::Response& response, bool tooLarge) {
            const auto began = std::chrono::steady_clock::now();
            if (tooLarge) {
                finish(
                    request, response, 413, simpleError("request too large"), 0, "request too large", began);
                return;
            }
            const PacketBackend::Pairs form = PacketBackend::parseForm(request.body);
            // The user id and the session come twice ("userId" and "USERID", "sessionId"
            // and "user_key"); every value given must name the account's open session.
            int64_t userId = 0;
            bool idsAgree = true;
            std::vector<std::string> sessions;
            for (const auto& [name, value] : form) {
                if (name == "userId" || name == "USERID") {
                    const int64_t id = parseId(value);
                    idsAgree = idsAgree && id != 0 && (userId == 0 || id == userId);
                    userId = userId == 0 ? id : userId;
                } else if (name == "sessionId" || name == "user_key") {
                    sessions.push_back(value);
                }
            }

            std::unique_lock lock(mutex);
            const auto account = accountsById.find(userId);
            const auto ledgerFound = ledgers.find(userId);
            const bool sessionsMatch = account != accountsById.end() && !sessions.empty()
                && std::all_of(sessions.begin(), sessions.end(), [&](const std::string& session) {
                       return sameText(sha256Hex(session), account->second.sessionSha256);
                   });
            if (!idsAgree || account == accountsById.end() || account->second.sessionSha256.empty()
                || ledgerFound == ledgers.end() || !sessionsMatch) {
                lock.unlock();
                finish(request, response, 400,
                    simpleError(std::string(
                        wire::loginErrorMessage(static_cast<int32_t>(wire::LoginError::InvalidSession)))),
                    userId, "invalid session", began);
                return;
            }
            PacketBackend& ledger = *ledgerFound->second;
            const PacketBackend::Saved ledgerBefore = ledger.saved();
            const std::string userBefore = account->second.userJson;
            PacketBackend::Pairs headers(request.headers.begin(), request.headers.end());
            PacketBackend::Answer answer
                = ledger.handle(request.method, PacketBackend::kPath, headers, request.body);
            if (answer.status == 200 && !storeState()) {
                ledger.restore(ledgerBefore);
                account->second.userJson = userBefore;
                lock.unlock();
                finish(request, response, 503, simpleError("the state could not be stored"), userId,
                    "state not stored", began);
                return;
            }
            lock.unlock();
            // Refusals are signed as well when the request asked for signed answers.
            const bool answerSigned = std::any_of(answer.headers.begin(), answer.headers.end(),
                [](const auto& header) { return strcasecmp(header.first.c_str(), "x-cv-sign") == 0; });
            if (!answerSigned && wantsSignature(request))
                answer.headers.emplace_back("x-cv-sign", hmacHex(key, answer.body));
            response.status = answer.status;
            std::string contentType = "text/plain";
            for (const auto& [name, value] : answer.headers) {
                if (strcasecmp(name.c_str(), "Content-Type") == 0)
                    contentType = value;
                else
                    response.set_header(name, value);
            }
            response.set_content(answer.body, contentType);
            logExchange(request, answer.status, userId, answer.body.size(), answer.note, began);
        });

    // Fire-and-forget posts.
    http->handle("POST",
        R"((.*)/(unauthorized/track|track|mobile/track/login-error|mobile/quality_stats|mobile/crash-trigger|game/track/sync-error|game/log/client))",
        [finish](const httplib::Request& request, httplib::Response& response) {
            finish(request, response, 200, "{}", 0, "", std::chrono::steady_clock::now());
        });
    http->handle("*", R"((.*)/feature-info/[^/]+)",
        [finish](const httplib::Request& request, httplib::Response& response) {
            finish(request, response, 200, R"({"featureData":{}})", 0, "", std::chrono::steady_clock::now());
        });

    // Static files under data/static/.
    http->handle("GET", R"((.*)/static/(.*))",
        [this, finish](const httplib::Request& request, httplib::Response& response) {
            const auto began = std::chrono::steady_clock::now();
            const std::string relative = request.matches[2];
            bool safe = !relative.empty() && relative.front() != '/';
            for (const auto& part : fs::path(relative)) {
                if (part == ".." || part == ".")
                    safe = false;
            }
            const fs::path file = fs::path(staticDir) / relative;
            std::error_code ec;
            if (safe && fs::is_regular_file(file, ec)) {
                bool ok = false;
                const std::string body = readText(file, ok);
                if (ok) {
                    finish(request, response, 200, body, 0, "", began, "application/octet-stream");
                    return;
                }
            }
            finish(request, response, 404, simpleError("not found"), 0, "not found", began);
        });

    http->handle("*", ".*", [finish](const httplib::Request& request, httplib::Response& response) {
        finish(request, response, 404, simpleError("not found"), 0, "not found",
            std::chrono::steady_clock::now());
    });
}

} // namespace brimvale::standin
