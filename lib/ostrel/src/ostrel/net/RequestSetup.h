#pragma once

#include "ostrel/net/HttpRequest.h"

#include <functional>
#include <string>

namespace ostrel {

// What the framework's request set-up needs to know, as provider functions that the
// bootstrap fills from the device, application, localisation and texture services (tests
// fill fixed values). The current user and session come through ostrel::hooks::userId
// and sessionId. Providers are called on the thread that issues the request, so they
// must answer from any thread. A provider or hook that was never installed is a
// programming error: it asserts with its name in debug builds and counts as "not
// available" (an empty value) otherwise.
struct RequestSetupSettings {
    using Text = std::function<std::string()>;

    // Runs first on every request; empty by default.
    std::function<void(HttpRequest&)> extraSetup;
    // The backend's domain suffix, starting with "." (".example.net"). Empty: no host
    // is the backend's.
    std::string backendDomainSuffix;
    // The simple backend takes no identification parameters.
    bool simpleBackend = false;

    Text platform;
    Text platformStore;
    Text language;
    Text os;
    Text bundleVersion;
    Text textureVersion;
    Text shortClientVersion;
    Text countryCode;
    Text deviceModel;
    Text deviceUid;
    Text advertisingId;
    std::function<bool()> advertisingIdEnabled;
    Text vendorId;
};

// The framework's request set-up, installed as the request hook of both services
// clients: a 60 s time-out for requests without one and, for requests to the backend's
// hosts, the standard identification parameters (each added only when missing).
std::function<void(HttpRequest&)> makeRequestSetup(RequestSetupSettings settings);

// Whether a host belongs to the backend: the lower-cased host equals the suffix without
// its dot or ends with the suffix. A host that merely contains the suffix
// ("backend.example.net.evil.org") does not, so identifiers never leak to it.
bool isBackendHost(const std::string& host, const std::string& suffix);

} // namespace ostrel
