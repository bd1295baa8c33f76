// Feeds arbitrary bytes as a login answer: parsed as JSON, then read for the ban record
// and the legal-agreement request. Whatever the bytes, reading must not crash, a record
// that is not a ban object of numbers never bans, and the day count is always defined.
#include "ostrel/login/LoginService.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/JsonAttrParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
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
