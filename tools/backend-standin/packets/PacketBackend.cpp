#include "packets/PacketBackend.h"
#include "json/RapidJson.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <strings.h>

namespace brimvale::standin {

namespace {

constexpr size_t kSignatureLength = 64;
// Stored answers kept per ledger: the client has one packet in flight, so a few suffice.
constexpr size_t kStoredAnswersKept = 16;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string decodeComponent(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

const std::string* findValue(const PacketBackend::Pairs& pairs, const std::string& name)
{
    const std::string* found = nullptr;
    for (const auto& [key, value] : pairs) {
        if (key == name)
            found = &value;
    }
    return found;
}

std::string headerValue(const PacketBackend::Pairs& headers, const char* name, bool* present = nullptr)
{
    std::string value;
    bool seen = false;
    for (const auto& [key, text] : headers) {
        if (strcasecmp(key.c_str(), name) == 0) {
            value = text;
            seen = true;
        }
    }
    if (present)
        *present = seen;
    return value;
}

bool anyHeaderEquals(const PacketBackend::Pairs& headers, const char* name, const char* value)
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& h) { return strcasecmp(h.first.c_str(), name) == 0 && h.second == value; });
}

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string jsonText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

std::string sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0f];
    }
    return out;
}

std::string quoted(const std::string& text)
{
    rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return jsonText(value);
}

std::string pushJson(const PacketBackend::Push& push)
{
    return "{\"cid\":" + quoted(push.cid) + ",\"cmd\":" + quoted(push.cmd)
        + ",\"ts\":0,\"args\":" + (push.argsJson.empty() ? std::string("[]") : push.argsJson) + "}";
}

} // namespace

PacketBackend::PacketBackend(std::string gameKey_, std::string bootstrapKey_)
    : gameKey(std::move(gameKey_))
    , bootstrapKey(std::move(bootstrapKey_))
{
}

PacketBackend::Pairs PacketBackend::parseForm(const std::string& body)
{
    Pairs pairs;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string part = body.substr(start, end - start);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string::npos)
                pairs.emplace_back(decodeComponent(part), std::string());
            else
                pairs.emplace_back(decodeComponent(part.substr(0, eq)), decodeComponent(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

std::string PacketBackend::hmacHex(const std::string& key, const std::string& bytes)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char kNoKey = 0;
    HMAC(EVP_sha256(), key.empty() ? static_cast<const void*>(&kNoKey) : static_cast<const void*>(key.data()),
        static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), mac,
        &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[mac[i] >> 4];
        out += kHex[mac[i] & 0x0f];
    }
    return out;
}

PacketBackend::Answer PacketBackend::reject(int status, const std::string& message)
{
    // Caller holds the mutex.
    if (recording) {
        lines.push_back(message);
        std::fprintf(stderr, "[packet backend] %s\n", message.c_str());
    }
    Answer answer;
    answer.status = status;
    answer.note = message;
    if (strictCommands) {
        answer.body = "{\"error\":" + quoted(message) + "}";
        answer.headers.emplace_back("Content-Type", "application/json");
    } else {
        answer.body = message;
        answer.headers.emplace_back("Content-Type", "text/plain");
    }
    return answer;
}

PacketBackend::Step PacketBackend::nextStep()
{
    if (!steps.empty()) {
        Step step = steps.front();
        steps.pop_front();
        return step;
    }
    if (randomPercent > 0 && !randomFaults.empty()) {
        // xorshift32: reproducible per seed, no shared engine.
        auto draw = [this] {
            randomState ^= randomState << 13;
            randomState ^= randomState >> 17;
            randomState ^= randomState << 5;
            return randomState;
        };
        if (static_cast<int>((draw() >> 8) % 100) < randomPercent)
            return Step { randomFaults[(draw() >> 8) % randomFaults.size()], 503 };
    }
    return Step {};
}

std::string PacketBackend::pushesJson()
{
    // Caller holds the mutex.
    if (pushes.empty())
        return {};
    std::string text = ",\"push\":{\"commands\":[";
    for (size_t i = 0; i < pushes.size(); ++i)
        text += (i > 0 ? "," : "") + pushes[i].second;
    text += "]}";
    if (storedAnswers)
        pushes.clear(); // they ride in this answer (and its repeats) only
    return text;
}

PacketBackend::Answer PacketBackend::handle(
    const std::string& method, const std::string& path, const Pairs& headers, const std::string& body)
{
    std::lock_guard lock(mutex);
    if (path != kPath)
        return reject(404, "unknown path " + path);
    if (method != "POST")
        return reject(405, "packet requests must be POST, got " + method);

    bool hasBodySignature = false;
    const std::string bodySignature = headerValue(headers, "x-cv-sign", &hasBodySignature);
    if (!hasBodySignature && requireBodySignature)
        return reject(400, "no x-cv-sign over the request body");
    if (hasBodySignature && !sameText(bodySignature, hmacHex(bootstrapKey, body)))
        return reject(400, "bad x-cv-sign over the request body");

    const Pairs form = parseForm(body);
    if (recording)
        seenForms.push_back(form);
    const std::string* data = findValue(form, "data");
    if (!data)
        return reject(400, "no data parameter");
    const size_t separator = data->find(';');
    if (separator != kSignatureLength)
        return reject(400, "data without a signature");
    const std::string packetText = data->substr(separator + 1);
    if (!sameText(data->substr(0, separator), hmacHex(gameKey, packetText)))
        return reject(400, "bad data signature");

    rapidjson::Document packet;
    if (!parseJson(packet, packetText) || !packet.IsObject())
        return reject(400, strictCommands ? "data is not a JSON dictionary" : "malformed packet");
    if (!packet.HasMember("first_number") || !packet["first_number"].IsInt())
        return reject(400, strictCommands ? "first_number is not an integer" : "malformed packet");
    const int32_t firstNumber = packet["first_number"].GetInt();
    if (recording)
        seenFirstNumbers.push_back(firstNumber);
    const int64_t commandCount = packet.HasMember("commands") && packet["commands"].IsArray()
        ? static_cast<int64_t>(packet["commands"].Size())
        : 0;
    if (firstNumber + commandCount - 1 > std::numeric_limits<int32_t>::max())
        return reject(400, "command numbers run past " + std::to_string(std::numeric_limits<int32_t>::max()));

    if (strictCommands) {
        std::string problem;
        if (packet.HasMember("commands")) {
            if (!packet["commands"].IsArray()) {
                problem = "commands is not a list";
            } else {
                const auto& commands = packet["commands"].GetArray();
                for (rapidjson::SizeType i = 0; i < commands.Size() && problem.empty(); ++i) {
                    const auto& command = commands[i];
                    if (!command.IsObject() || !command.HasMember("cmd") || !command["cmd"].IsString())
                        problem = "command " + std::to_string(i) + " has no cmd";
                    else if (!command.HasMember("number") || !command["number"].IsInt())
                        problem = "command " + std::to_string(i) + " has no integer number";
                    else if (command["number"].GetInt() != firstNumber + static_cast<int64_t>(i))
                        problem = "command " + std::to_string(i) + " is not numbered on from first_number";
                }
            }
        }
        if (problem.empty() && packet.HasMember("acks") && !packet["acks"].IsArray())
            problem = "acks is not a list";
        if (!problem.empty())
            return reject(400, problem);
    }

    const Step step = nextStep();
    if (step.fault == Fault::StatusBeforeApply) {
        Answer answer;
        answer.status = step.status;
        answer.body = "unavailable";
        answer.note = "scripted status";
        return answer;
    }

    // Each command's digest, and the packet's (commands and acks, without "ts" or "time").
    struct Command {
        std::string cmd;
        std::string args;
        std::string digest;
    };
    std::vector<Command> commands;
    if (packet.HasMember("commands") && packet["commands"].IsArray()) {
        for (const auto& command : packet["commands"].GetArray()) {
            Command item;
            item.cmd = command.IsObject() && command.HasMember("cmd") && command["cmd"].IsString()
                ? command["cmd"].GetString()
                : std::string();
            item.args = command.IsObject() && command.HasMember("args") ? jsonText(command["args"])
                                                                        : std::string("[]");
            item.digest = sha256Hex(item.cmd + '\0' + item.args);
            commands.push_back(std::move(item));
        }
    }
    std::string packetDigest;
    {
        std::string all;
        for (const auto& command : commands)
            all += command.digest + ",";
        all += packet.HasMember("acks") ? jsonText(packet["acks"]) : std::string("[]");
        packetDigest = sha256Hex(all);
    }

    Answer answer;
    answer.headers.emplace_back("Content-Type", "application/json");
    const StoredAnswer* stored = nullptr;
    if (storedAnswers) {
        for (const auto& kept : answers) {
            if (kept.firstNumber == firstNumber && kept.digest == packetDigest)
                stored = &kept;
        }
    }
    if (stored) {
        answer.body = stored->body;
        answer.note = "answered from ledger";
        for (int32_t i = 0; i < stored->count; ++i) {
            const auto it = entries.find(static_cast<int32_t>(firstNumber + static_cast<int64_t>(i)));
            if (it != entries.end())
                ++it->second.answered;
        }
    } else {
        // Apply (or answer from the ledger) every command, in order.
        std::string items = "[";
        int fromLedger = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const Command& command = commands[i];
            const int32_t number = firstNumber + static_cast<int32_t>(i);
            if (restartOnRenumber) {
                const auto known = entries.find(number);
                if (known != entries.end() && known->second.digest != command.digest) {
                    entries.erase(known, entries.end());
                    std::erase_if(answers, [number](const StoredAnswer& kept) {
                        return static_cast<int64_t>(kept.firstNumber) + kept.count > number;
                    });
                    if (recording)
                        lines.push_back("numbering restarted at " + std::to_string(number));
                    answer.note = "numbering restarted at " + std::to_string(number);
                }
            }
            auto [it, fresh] = entries.try_emplace(number);
            LedgerEntry& entry = it->second;
            if (fresh) {
                entry.number = number;
                entry.cmd = command.cmd;
                entry.args = command.args;
                entry.digest = command.digest;
                entry.applied = 1;
                if (applier) {
                    std::vector<Push> pushed;
                    entry.result = applier(number, command.cmd, command.args, pushed);
                    for (const auto& push : pushed)
                        pushes.emplace_back(push.cid, pushJson(push));
                }
                if (entry.result.empty())
                    entry.result = commandResult;
            } else {
                ++fromLedger;
                if (entry.digest != command.digest) {
                    ++conflictCount;
                    if (recording)
                        lines.push_back("number " + std::to_string(number) + " reused for another command");
                }
            }
            ++entry.answered;
            if (i > 0)
                items += ",";
            items += "{\"cmd\":" + quoted(entry.cmd) + ",\"number\":" + std::to_string(number);
            if (!entry.result.empty())
                items += ",\"result\":" + entry.result;
            items += "}";
        }
        items += "]";
        if (fromLedger > 0 && answer.note.empty())
            answer.note = fromLedger == static_cast<int>(commands.size())
                ? std::string("answered from ledger")
                : std::to_string(fromLedger) + " of " + std::to_string(commands.size())
                    + " answered from ledger";
        if (ledgerLimit > 0) {
            while (entries.size() > ledgerLimit)
                entries.erase(entries.begin());
        }
        if (packet.HasMember("acks") && packet["acks"].IsArray()) {
            for (const auto& ack : packet["acks"].GetArray()) {
                if (!ack.IsString())
                    continue;
                const std::string cid = ack.GetString();
                if (recording)
                    seenAcks.push_back(cid);
                std::erase_if(pushes, [&](const auto& push) { return push.first == cid; });
            }
        }

        answer.body = "{\"response\":" + items;
        if (!state.empty())
            answer.body += ",\"state\":" + state;
        answer.body += pushesJson();
        answer.body += "}";
        if (storedAnswers) {
            std::erase_if(
                answers, [firstNumber](const StoredAnswer& kept) { return kept.firstNumber == firstNumber; });
            answers.push_back(StoredAnswer {
                firstNumber, static_cast<int32_t>(commands.size()), packetDigest, answer.body });
            while (answers.size() > kStoredAnswersKept)
                answers.pop_front();
        }
    }

    if (anyHeaderEquals(headers, "X-Accept", "cv-sign")) {
        std::string signature = hmacHex(gameKey, answer.body);
        if (step.fault == Fault::WrongSignature)
            signature = hmacHex(gameKey + "-not", answer.body);
        if (step.fault == Fault::UpperCaseSignature)
            std::transform(signature.begin(), signature.end(), signature.begin(),
                [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (step.fault != Fault::MissingSignature)
            answer.headers.emplace_back("x-cv-sign", signature);
    }
    if (step.fault == Fault::DropAfterApply)
        answer.delivery = Answer::Delivery::Drop;
    if (step.fault == Fault::CutAfterApply)
        answer.delivery = Answer::Delivery::Cut;
    if (step.fault == Fault::StallAfterApply)
        answer.stall = stall;
    return answer;
}

void PacketBackend::script(std::vector<Step> value)
{
    std::lock_guard lock(mutex);
    steps.assign(value.begin(), value.end());
}

void PacketBackend::addStep(Step step)
{
    std::lock_guard lock(mutex);
    steps.push_back(step);
}

void PacketBackend::setRandomFaults(std::vector<Fault> faults, int faultPercent, uint32_t seed)
{
    std::lock_guard lock(mutex);
    randomFaults = std::move(faults);
    randomPercent = faultPercent;
    randomState = seed ? seed : 1;
}

void PacketBackend::setStall(std::chrono::milliseconds duration)
{
    std::lock_guard lock(mutex);
    stall = duration;
}

void PacketBackend::pushCommand(const std::string& cid, const std::string& cmd, const std::string& argsJson)
{
    std::lock_guard lock(mutex);
    pushes.emplace_back(cid, pushJson(Push { cid, cmd, argsJson }));
}

void PacketBackend::setRequireBodySignature(bool value)
{
    std::lock_guard lock(mutex);
    requireBodySignature = value;
}

void PacketBackend::setRestartOnRenumber(bool value)
{
    std::lock_guard lock(mutex);
    restartOnRenumber = value;
}

void PacketBackend::setStrictCommands(bool value)
{
    std::lock_guard lock(mutex);
    strictCommands = value;
}

void PacketBackend::setCommandResult(std::string json)
{
    std::lock_guard lock(mutex);
    commandResult = std::move(json);
}

void PacketBackend::setApplier(Applier value)
{
    std::lock_guard lock(mutex);
    applier = std::move(value);
}

void PacketBackend::setStoredAnswers(bool value)
{
    std::lock_guard lock(mutex);
    storedAnswers = value;
}

void PacketBackend::setRecording(bool value)
{
    std::lock_guard lock(mutex);
    recording = value;
}

void PacketBackend::setLedgerLimit(size_t value)
{
    std::lock_guard lock(mutex);
    ledgerLimit = value;
}

PacketBackend::Saved PacketBackend::saved() const
{
    std::lock_guard lock(mutex);
    Saved value;
    for (const auto& [number, entry] : entries)
        value.entries.push_back(entry);
    value.answers.assign(answers.begin(), answers.end());
    value.pushes = pushes;
    return value;
}

void PacketBackend::restore(const Saved& value)
{
    std::lock_guard lock(mutex);
    entries.clear();
    for (const auto& entry : value.entries)
        entries[entry.number] = entry;
    answers.assign(value.answers.begin(), value.answers.end());
    pushes = value.pushes;
}

void PacketBackend::setState(std::string json)
{
    std::lock_guard lock(mutex);
    state = std::move(json);
}

std::vector<PacketBackend::LedgerEntry> PacketBackend::ledger() const
{
    std::lock_guard lock(mutex);
    std::vector<LedgerEntry> out;
    for (const auto& [number, entry] : entries)
        out.push_back(entry);
    return out;
}

int PacketBackend::ledgerSize() const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(entries.size());
}

std::vector<int32_t> PacketBackend::firstNumbers() const
{
    std::lock_guard lock(mutex);
    return seenFirstNumbers;
}

std::vector<PacketBackend::Pairs> PacketBackend::forms() const
{
    std::lock_guard lock(mutex);
    return seenForms;
}

std::vector<std::string> PacketBackend::log() const
{
    std::lock_guard lock(mutex);
    return lines;
}

std::vector<std::string> PacketBackend::acks() const
{
    std::lock_guard lock(mutex);
    return seenAcks;
}

size_t PacketBackend::pendingSteps() const
{
    std::lock_guard lock(mutex);
    return steps.size();
}

int PacketBackend::conflicts() const
{
    std::lock_guard lock(mutex);
    return conflictCount;
}

} // namespace brimvale::standin
