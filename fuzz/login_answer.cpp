// Feeds arbitrary bytes as a login answer: parsed as JSON and read for the ban record and
// the legal-agreement request; then handed, signed, to the login service's answer
// handling as a 200 and as a 400 answer. Whatever the bytes, reading must not crash, a
// record that is not a ban object of numbers never bans, the day count is always
// defined, each answer gets exactly one result, and credentials are stored only with a
// successful result (a positive id and a non-empty token).
#include "ostrel/login/ICorvaneLoginStorage.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/JsonAttrParser.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class MemoryLoginStorage : public ostrel::ICorvaneLoginStorage {
public:
    bool setUserId(int64_t value) override
    {
        id = value;
        return true;
    }
    bool setSecurityToken(const std::string& value) override
    {
        token = value;
        return true;
    }
    bool setUserHasRegistered(bool) override { return true; }
    bool getUserId(int64_t& value) override
    {
        value = id;
        return id != 0;
    }
    bool getSecurityToken(std::string& value) override
    {
        value = token;
        return !token.empty();
    }
    bool getUserHasRegistered(bool&) override { return false; }
    bool hasUserId() override { return id != 0; }
    bool hasSecurityToken() override { return !token.empty(); }
    bool hasUserHasRegistered() override { return false; }

    int64_t id = 0;
    std::string token;
};

void handleSigned(const std::string& body, uint16_t status)
{
    static const std::string key = "fuzz-key";
    auto users = std::make_shared<ostrel::UserManager>();
    auto owned = std::make_unique<MemoryLoginStorage>();
    MemoryLoginStorage* storage = owned.get();
    users->setLoginStorage(std::move(owned));
    auto service = std::make_shared<ostrel::LoginService>();
    service->setUserManager(users);
    service->setAnswerKey(key);
    ostrel::HttpResponse response(status);
    response.addHeader("x-cv-sign", ostrel::ValidateHttpClient(nullptr, key).computeSignature(body));
    response.setBody(ostrel::Data(body));
    int results = 0;
    bool success = false;
    service->handleAnswer(response, ostrel::Petition(),
        [&](ostrel::Petition& petition, int32_t, const ostrel::AttrDictionary&) {
            ++results;
            success = !petition.hasError();
        });
    if (results != 1)
        std::abort();
    if (!success && (storage->id != 0 || !storage->token.empty()))
        std::abort();
    if (success && (storage->id <= 0 || storage->token.empty() || service->currentSessionId().empty()))
        std::abort();
    service->shutdown();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(bytes), size);
    handleSigned(body, 200);
    handleSigned(body, 400);

    ostrel::AttrDictionary answer;
    ostrel::JsonAttrParser parser;
    if (!parser.parse(reinterpret_cast<const char*>(bytes), size, answer))
        return 0;
    ostrel::LoginService service;
    service.applyLoginAnswer(answer);
    const ostrel::BanInfo& ban = service.getBanInfo();
    if (ban.isBanned() && ban.type < 1)
        std::abort();
    if (answer.get("ban_info").getType() != ostrel::AttrType::Dictionary && (ban.isBanned() || ban.type != 0))
        std::abort();
    (void)ban.getDurationDays();
    return 0;
}
