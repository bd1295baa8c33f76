#include "ostrel/net/RequestSetup.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/util/Log.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace ostrel {

namespace {

constexpr float kDefaultTimeoutSeconds = 60;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A missing provider is a start-up fault: loud in debug builds, "not available" otherwise.
void reportMissing(const char* what, const char* name)
{
    OSTREL_LOG_ERROR("request set-up: %s not installed: %s", what, name);
    assert(false && "request set-up input not installed");
}

std::string text(const RequestSetupSettings::Text& provider, const char* name)
{
    if (!provider) {
        reportMissing("provider", name);
        return {};
    }
    return provider();
}

std::string hookValue(const Hook<std::string>& hook)
{
    auto value = hook.tryGet();
    if (!value) {
        reportMissing("hook", hook.getName());
        return {};
    }
    return *value;
}

void addMissing(HttpRequest& request, const char* name, const std::string& value)
{
    if (!request.hasParam(name))
        request.addParam(name, value);
}

void addStandardParams(HttpRequest& request, const RequestSetupSettings& settings)
{
    const std::string userId = hookValue(hooks::userId);
    const std::string sessionId = hookValue(hooks::sessionId);
    if (!userId.empty())
        addMissing(request, "userId", userId);
    if (!sessionId.empty())
        addMissing(request, "sessionId", sessionId);
    const std::string platform = text(settings.platform, "platform");
    addMissing(request, "platform", platform);
    addMissing(request, "platform_store", text(settings.platformStore, "platformStore"));
    addMissing(request, "mobileenv", platform);
    addMissing(request, "language", text(settings.language, "language"));
    addMissing(request, "os", text(settings.os, "os"));
    addMissing(request, "mobileBundleVersion", text(settings.bundleVersion, "bundleVersion"));
    addMissing(request, "mobileTextureVersion", text(settings.textureVersion, "textureVersion"));
    addMissing(request, "shortClientVersion", text(settings.shortClientVersion, "shortClientVersion"));
    addMissing(request, "country_code", text(settings.countryCode, "countryCode"));
    addMissing(request, "device", text(settings.deviceModel, "deviceModel"));
    addMissing(request, "device_uid", text(settings.deviceUid, "deviceUid"));
    addMissing(request, "device_aid", text(settings.advertisingId, "advertisingId"));
    bool aidEnabled = false;
    if (settings.advertisingIdEnabled)
        aidEnabled = settings.advertisingIdEnabled();
    else
        reportMissing("provider", "advertisingIdEnabled");
    addMissing(request, "device_aid_enabled", aidEnabled ? "true" : "false");
    addMissing(request, "device_vendor_id", text(settings.vendorId, "vendorId"));
}

} // namespace

bool isBackendHost(const std::string& host, const std::string& suffix)
{
    if (suffix.size() < 2 || suffix.front() != '.' || host.empty())
        return false;
    const std::string lowered = lowerCase(host);
    const std::string loweredSuffix = lowerCase(suffix);
    if (lowered == loweredSuffix.substr(1))
        return true;
    return lowered.size() > loweredSuffix.size()
        && lowered.compare(lowered.size() - loweredSuffix.size(), loweredSuffix.size(), loweredSuffix) == 0;
}

std::function<void(HttpRequest&)> makeRequestSetup(RequestSetupSettings settings)
{
    return [settings = std::move(settings)](HttpRequest& request) {
        if (settings.extraSetup)
            settings.extraSetup(request);
        if (request.getTimeout() == 0)
            request.setTimeout(kDefaultTimeoutSeconds);
        if (settings.simpleBackend || !isBackendHost(request.getHost(), settings.backendDomainSuffix))
            return;
        addStandardParams(request, settings);
    };
}

} // namespace ostrel
