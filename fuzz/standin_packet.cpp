// Feeds arbitrary bytes to the backend stand-in's command-packet endpoint, set up as the
// stand-in sets up each session's ledger: once as the packet's JSON (rightly signed, so
// the bytes reach the packet checks) and once as the raw form body. Whatever the bytes,
// nothing may crash, every answer is 200 or 400 with a JSON body, and the same packet
// again gets the same answer byte for byte without anything applied twice.
#include "packets/PacketBackend.h"
#include "json/RapidJson.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string encoded(const std::string& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_')
            out += static_cast<char>(c);
        else
            out += std::string("%") + kHex[c >> 4] + kHex[c & 0x0f];
    }
    return out;
}

void checkJson(const brimvale::standin::PacketBackend::Answer& answer)
{
    if (answer.status != 200 && answer.status != 400)
        std::abort();
    rapidjson::Document document;
    document.Parse(answer.body.c_str(), answer.body.size());
    if (document.HasParseError() || !document.IsObject())
        std::abort();
    if (answer.status == 200 && !(document.HasMember("response") && document["response"].IsArray()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using brimvale::standin::PacketBackend;
    const std::string key = "fuzz-key";
    PacketBackend backend(key, key);
    backend.setRequireBodySignature(true);
    backend.setRestartOnRenumber(true);
    backend.setStrictCommands(true);
    backend.setStoredAnswers(true);
    backend.setRecording(false);
    backend.setCommandResult("{}");
    int applied = 0;
    backend.setApplier([&applied](int32_t number, const std::string&, const std::string&,
                           std::vector<PacketBackend::Push>& pushes) {
        ++applied;
        if (number % 2 == 0)
            pushes.push_back({ "c" + std::to_string(number), "note", "[]" });
        return std::string();
    });
    backend.pushCommand("c1", "note");

    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::string body = "userId=1&data=" + encoded(PacketBackend::hmacHex(key, input) + ";" + input);
    const PacketBackend::Pairs headers { { "x-cv-sign", PacketBackend::hmacHex(key, body) },
        { "X-Accept", "cv-sign" } };
    const auto first = backend.handle("POST", PacketBackend::kPath, headers, body);
    checkJson(first);
    const int appliedOnce = applied;
    const auto again = backend.handle("POST", PacketBackend::kPath, headers, body);
    if (again.status != first.status || again.body != first.body || applied != appliedOnce)
        std::abort();

    const PacketBackend::Pairs rawHeaders { { "x-cv-sign", PacketBackend::hmacHex(key, input) } };
    checkJson(backend.handle("POST", PacketBackend::kPath, rawHeaders, input));
    return 0;
}
