#pragma once

#include "ostrel/platform/IAppInfo.h"

#include <string>

namespace ostrel {

struct LocaleName {
    std::string language;
    std::string country;
};

// Splits a POSIX locale name such as "es_MX.UTF-8@euro" into "es" and "MX". "C",
// "POSIX" and empty names give two empty parts.
LocaleName parseLocaleName(const std::string& name);

// The locale the user chose: LC_ALL, then LC_MESSAGES, then LANG.
std::string userLocaleName();

// Application facts from the build settings and the user's locale. The application
// strings are process-wide, filled once (thread-safe) by the first construction.
// Language and country are read again on each call while they are still empty, so
// ask for them on the main thread.
class PlatformAppInfo : public IAppInfo {
public:
    PlatformAppInfo();
    std::string getSeedId() const override;
    std::string getAppId() const override;
    std::string getVersion() const override;
    std::string getShortVersion() const override;
    std::string getVersionCode() const override;
    std::string getLanguage() const override;
    std::string getCountry() const override;
    std::string getInternalName() const override;
};

} // namespace ostrel
