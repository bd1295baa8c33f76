// Feeds arbitrary bytes, read as a JSON configuration or answer, to the feature
// configuration readers, the avatars configuration and the "/avatars" answer, and the
// chat system-message builder. Typed parse errors are the expected way to fail.
#include "features/buildingnews/BuildingNewsEntry.h"
#include "features/chat/SystemChatMessages.h"
#include "features/common/OsVersionGate.h"
#include "features/gamedata/ParseErrors.h"
#include "features/retentioncalendar/RetentionCalendarDay.h"
#include "features/runnerisland/RunnerIslandLevelParameters.h"
#include "features/tutorial/TutorialEventRecord.h"
#include "ostrel/avatars/AvatarsManager.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Answers every request at once with the fuzzer's bytes.
class BytesClient : public ostrel::IHttpClient {
public:
    explicit BytesClient(std::string body_)
        : body(std::move(body_))
    {
    }
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        ostrel::HttpResponse response;
        requestSync(request, response);
        ostrel::Petition petition;
        if (callback)
            callback(response, petition);
        petition.finish();
        return petition;
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse& out) override
    {
        out.setStatus(200);
        out.setBody(ostrel::Data(body));
    }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }

private:
    std::string body;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    auto http = std::make_shared<BytesClient>(text);
    {
        ostrel::AvatarsManager avatars(http, "http://127.0.0.1:1", [] { return int64_t(1); });
        int answered = 0;
        avatars.requestAvatar(5, [&](ostrel::Petition&, int32_t) { ++answered; });
        avatars.sendBatch();
        if (answered != 1)
            __builtin_trap();
    }

    ostrel::AttrDictionary config;
    if (!ostrel::JsonAttrParser().parse(text, config))
        return 0;
    RunnerIslandLevelParameters::parse(config);
    isAvailableForOsVersion(config, "10.0");
    TutorialEventRecord().parse(config);
    buildSystemChatMessages(config, {});
    try {
        RetentionCalendarDay::parseAll(config);
    } catch (const ParseErrors::ParseException&) {
    }
    try {
        BuildingNewsEntry::parseList(config.getList("items"));
    } catch (const ParseErrors::ParseException&) {
    }
    ostrel::AvatarsManager avatars(nullptr, "", {});
    avatars.parseConfigData(config);
    avatars.parseUserData(config);
    return 0;
}
