#pragma once

#include "ostrel/net/RequestSetup.h"

#include <string>

namespace brimvale::test {

// The request set-up's inputs as fixed values, filled the way the bootstrap fills them
// from the device, application and localisation services.
inline ostrel::RequestSetupSettings fixedRequestSetup(const std::string& suffix)
{
    ostrel::RequestSetupSettings settings;
    settings.backendDomainSuffix = suffix;
    settings.platform = [] { return "windows"; };
    settings.platformStore = [] { return "desktop"; };
    settings.language = [] { return "en"; };
    settings.os = [] { return "Linux 6.1"; };
    settings.bundleVersion = [] { return "4.2.0"; };
    settings.textureVersion = [] { return "hd"; };
    settings.shortClientVersion = [] { return "4.2"; };
    settings.countryCode = [] { return "DE"; };
    settings.deviceModel = [] { return "pc"; };
    settings.deviceUid = [] { return "uid-1"; };
    settings.advertisingId = [] { return ""; };
    settings.advertisingIdEnabled = [] { return false; };
    settings.vendorId = [] { return "vendor-1"; };
    return settings;
}

} // namespace brimvale::test
