#include "ostrel/crash/CrashNotifier.h"

#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"

#include <filesystem>

namespace ostrel {

namespace {

std::string field(const CrashReportEntry& entry, const char* name)
{
    auto it = entry.fields.find(name);
    return it == entry.fields.end() ? std::string() : it->second;
}

} // namespace

CrashDescription CrashDescription::fromEntry(const CrashReportEntry& entry)
{
    CrashDescription description;
    description.uuid = field(entry, "uuid");
    if (description.uuid.empty())
        description.uuid = std::filesystem::path(entry.path).stem().string();
    description.buildId = field(entry, "build_id");
    if (description.buildId.empty())
        description.buildId = field(entry, "build");
    description.subtype = field(entry, "subtype");
    description.timestamp = entry.crashTime;
    const std::string fatal = field(entry, "fatal");
    description.fatal = !(fatal == "0" || fatal == "false");
    return description;
}

CrashNotifier::CrashNotifier(
    std::shared_ptr<IDeviceInfo> deviceInfo_, std::shared_ptr<IHttpClient> httpClient_)
    : deviceInfo(std::move(deviceInfo_))
    , httpClient(std::move(httpClient_))
{
}

Petition CrashNotifier::notify(const CrashDescription& description, Callback callback)
{
    if (!httpClient)
        return makeShutdownPetition();
    HttpRequest request(Services::buildUrl("/mobile/crash-trigger"), HttpRequest::POST);
    request.addParam("mobileuser", hooks::userId.tryGet().value_or(std::string()));
    request.addParam("type", description.fatal ? "1" : "0");
    request.addParam("uuid", description.uuid);
    request.addParam("timestamp", std::to_string(description.timestamp));
    request.addParam("build", description.buildId);
    request.addParam("crash_build_id", description.buildId);
    request.addParam("subtype", description.subtype);
    return httpClient->request(
        request, [callback = std::move(callback)](const HttpResponse& answer, Petition& petition) {
            if (callback)
                callback(answer, petition);
        });
}

Petition CrashNotifier::report(const CrashReportEntry& entry, std::function<void()> done)
{
    return notify(
        CrashDescription::fromEntry(entry), [done = std::move(done)](const HttpResponse& answer, Petition&) {
            if (!answer.hasError() && done)
                done();
        });
}

} // namespace ostrel
