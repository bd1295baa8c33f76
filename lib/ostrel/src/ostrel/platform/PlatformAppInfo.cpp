#include "ostrel/platform/PlatformAppInfo.h"

#include "ostrel/platform/AppVersionInfo.h"

#include <cstdlib>

namespace ostrel {
namespace {

struct AppStrings {
    std::string seedId;
    std::string appId;
    std::string internalName;
    std::string version;
    std::string versionCode;
    std::string shortVersion;
};

// Filled once for the process (thread-safe) from the version record.
const AppStrings& appStrings()
{
    static const AppStrings strings = [] {
        const AppVersionInfo version = readAppVersionInfo();
        AppStrings filled;
        filled.seedId = version.internalName;
        filled.appId = version.internalName;
        filled.internalName = version.internalName;
        filled.version = version.productVersionCode;
        filled.versionCode = version.productVersionCode;
        filled.shortVersion = version.productVersionName;
        return filled;
    }();
    return strings;
}

std::string& keptLanguage()
{
    static std::string value;
    return value;
}

std::string& keptCountry()
{
    static std::string value;
    return value;
}

} // namespace

LocaleName parseLocaleName(const std::string& name)
{
    LocaleName result;
    const std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return result;
    const size_t underscore = base.find('_');
    result.language = base.substr(0, underscore);
    if (underscore != std::string::npos)
        result.country = base.substr(underscore + 1);
    // Only two-letter (or three-letter) codes are meaningful to the backend.
    if (result.language.size() < 2 || result.language.size() > 3)
        result.language.clear();
    if (result.country.size() != 2)
        result.country.clear();
    return result;
}

std::string userLocaleName()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

PlatformAppInfo::PlatformAppInfo()
{
    appStrings();
}

std::string PlatformAppInfo::getSeedId() const
{
    return appStrings().seedId;
}

std::string PlatformAppInfo::getAppId() const
{
    return appStrings().appId;
}

std::string PlatformAppInfo::getVersion() const
{
    return appStrings().version;
}

std::string PlatformAppInfo::getShortVersion() const
{
    return appStrings().shortVersion;
}

std::string PlatformAppInfo::getVersionCode() const
{
    return appStrings().versionCode;
}

std::string PlatformAppInfo::getLanguage() const
{
    std::string& kept = keptLanguage();
    if (kept.empty())
        kept = parseLocaleName(userLocaleName()).language;
    return kept;
}

std::string PlatformAppInfo::getCountry() const
{
    std::string& kept = keptCountry();
    if (kept.empty())
        kept = parseLocaleName(userLocaleName()).country;
    return kept;
}

std::string PlatformAppInfo::getInternalName() const
{
    return appStrings().internalName;
}

} // namespace ostrel
