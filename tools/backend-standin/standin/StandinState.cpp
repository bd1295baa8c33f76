#include "standin/StandinState.h"
#include "json/RapidJson.h"

#include <limits>

namespace brimvale::standin {

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// More commands than a packet body of the largest accepted size can hold.
constexpr int kMaxCommandsPerPacket = 100000;

rapidjson::Value text(const std::string& value, Allocator& allocator)
{
    return rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
}

// A JSON text written by this program; an unreadable one (never written) becomes null.
rapidjson::Value parsed(const std::string& json, Allocator& allocator)
{
    rapidjson::Document document;
    if (!parseJson(document, json))
        return rapidjson::Value();
    return rapidjson::Value(document, allocator);
}

std::string jsonText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

bool isHex64(const rapidjson::Value& value)
{
    if (!value.IsString() || value.GetStringLength() != 64)
        return false;
    for (rapidjson::SizeType i = 0; i < value.GetStringLength(); ++i) {
        const char c = value.GetString()[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool readLedger(const rapidjson::Value& value, PacketBackend::Saved& ledger, std::string& error)
{
    const auto* entries = member(value, "entries");
    const auto* answers = member(value, "answers");
    const auto* pushes = member(value, "pushes");
    if (!entries || !entries->IsArray() || !answers || !answers->IsArray() || !pushes || !pushes->IsArray()) {
        error = "a ledger needs the lists \"entries\", \"answers\" and \"pushes\"";
        return false;
    }
    for (const auto& item : entries->GetArray()) {
        const auto* number = member(item, "number");
        const auto* cmd = member(item, "cmd");
        const auto* digest = member(item, "digest");
        const auto* args = member(item, "args");
        const auto* result = member(item, "result");
        if (!number || !number->IsInt() || !cmd || !cmd->IsString() || !digest || !isHex64(*digest)
            || !args) {
            error = "a ledger entry needs an integer \"number\", a text \"cmd\", \"args\" and a \"digest\"";
            return false;
        }
        PacketBackend::LedgerEntry entry;
        entry.number = number->GetInt();
        entry.cmd = cmd->GetString();
        entry.args = jsonText(*args);
        entry.digest = digest->GetString();
        entry.result = result ? jsonText(*result) : std::string();
        entry.applied = 1;
        ledger.entries.push_back(std::move(entry));
    }
    for (const auto& item : answers->GetArray()) {
        const auto* first = member(item, "first_number");
        const auto* count = member(item, "count");
        const auto* digest = member(item, "digest");
        const auto* body = member(item, "body");
        if (!first || !first->IsInt() || !count || !count->IsInt() || count->GetInt() < 0
            || count->GetInt() > kMaxCommandsPerPacket
            || static_cast<int64_t>(first->GetInt()) + count->GetInt() - 1
                > std::numeric_limits<int32_t>::max()
            || !digest || !isHex64(*digest) || !body || !body->IsString()) {
            error = "a stored answer needs \"first_number\", \"count\", \"digest\" and a text \"body\"";
            return false;
        }
        ledger.answers.push_back(PacketBackend::StoredAnswer {
            first->GetInt(), count->GetInt(), digest->GetString(), body->GetString() });
    }
    for (const auto& item : pushes->GetArray()) {
        const auto* cid = member(item, "cid");
        const auto* command = member(item, "command");
        if (!cid || !cid->IsString() || !command || !command->IsObject()) {
            error = "a pushed command needs a text \"cid\" and a \"command\" dictionary";
            return false;
        }
        ledger.pushes.emplace_back(cid->GetString(), jsonText(*command));
    }
    return true;
}

} // namespace

std::string writeStandinState(const StandinState& state)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    document.AddMember("version", StandinState::kVersion, allocator);
    rapidjson::Value accounts(rapidjson::kArrayType);
    for (const auto& [account, ledger] : state.accounts) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("id", rapidjson::Value(account.id), allocator);
        item.AddMember("token_sha256", text(account.tokenSha256, allocator), allocator);
        item.AddMember("session_sha256", text(account.sessionSha256, allocator), allocator);
        item.AddMember("user", parsed(account.userJson, allocator), allocator);
        rapidjson::Value saved(rapidjson::kObjectType);
        rapidjson::Value entries(rapidjson::kArrayType);
        for (const auto& entry : ledger.entries) {
            rapidjson::Value value(rapidjson::kObjectType);
            value.AddMember("number", entry.number, allocator);
            value.AddMember("cmd", text(entry.cmd, allocator), allocator);
            value.AddMember("args", parsed(entry.args, allocator), allocator);
            value.AddMember("digest", text(entry.digest, allocator), allocator);
            if (!entry.result.empty())
                value.AddMember("result", parsed(entry.result, allocator), allocator);
            entries.PushBack(value, allocator);
        }
        rapidjson::Value answers(rapidjson::kArrayType);
        for (const auto& answer : ledger.answers) {
            rapidjson::Value value(rapidjson::kObjectType);
            value.AddMember("first_number", answer.firstNumber, allocator);
            value.AddMember("count", answer.count, allocator);
            value.AddMember("digest", text(answer.digest, allocator), allocator);
            value.AddMember("body", text(answer.body, allocator), allocator);
            answers.PushBack(value, allocator);
        }
        rapidjson::Value pushes(rapidjson::kArrayType);
        for (const auto& [cid, command] : ledger.pushes) {
            rapidjson::Value value(rapidjson::kObjectType);
            value.AddMember("cid", text(cid, allocator), allocator);
            value.AddMember("command", parsed(command, allocator), allocator);
            pushes.PushBack(value, allocator);
        }
        saved.AddMember("entries", entries, allocator);
        saved.AddMember("answers", answers, allocator);
        saved.AddMember("pushes", pushes, allocator);
        item.AddMember("ledger", saved, allocator);
        accounts.PushBack(item, allocator);
    }
    document.AddMember("accounts", accounts, allocator);
    return jsonText(document) + "\n";
}

bool readStandinState(const std::string& textIn, StandinState& state, std::string& error)
{
    rapidjson::Document document;
    if (!parseJson(document, textIn) || !document.IsObject()) {
        error = "not a JSON dictionary";
        return false;
    }
    const auto* version = member(document, "version");
    if (!version || !version->IsInt() || version->GetInt() != StandinState::kVersion) {
        error = "unknown \"version\" (this program reads version " + std::to_string(StandinState::kVersion)
            + ")";
        return false;
    }
    const auto* accounts = member(document, "accounts");
    if (!accounts || !accounts->IsArray()) {
        error = "no \"accounts\" list";
        return false;
    }
    StandinState read;
    for (const auto& item : accounts->GetArray()) {
        const auto* id = member(item, "id");
        const auto* token = member(item, "token_sha256");
        const auto* session = member(item, "session_sha256");
        const auto* user = member(item, "user");
        const auto* ledger = member(item, "ledger");
        if (!id || !id->IsInt64() || id->GetInt64() <= 0 || !token || !isHex64(*token) || !session
            || !session->IsString() || (session->GetStringLength() != 0 && !isHex64(*session)) || !user
            || !user->IsObject() || !ledger) {
            error = "an account needs a positive \"id\", \"token_sha256\", \"session_sha256\", a \"user\" "
                    "dictionary and a \"ledger\"";
            return false;
        }
        StandinState::Entry entry;
        entry.account.id = id->GetInt64();
        entry.account.tokenSha256 = token->GetString();
        entry.account.sessionSha256 = session->GetString();
        entry.account.userJson = jsonText(*user);
        if (!readLedger(*ledger, entry.ledger, error))
            return false;
        for (const auto& other : read.accounts) {
            if (other.account.id == entry.account.id) {
                error = "account " + std::to_string(entry.account.id) + " is listed twice";
                return false;
            }
        }
        read.accounts.push_back(std::move(entry));
    }
    state = std::move(read);
    return true;
}

} // namespace brimvale::standin
