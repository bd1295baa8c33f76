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
    bool filled = false;
};

AppStrings& appStrings()
{
    static AppStrings strings;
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
    AppStrings& strings = appStrings();
    if (strings.filled)
        return;
    const AppVersionInfo version = readAppVersionInfo();
    strings.seedId = version.internalName;
    strings.appId = version.internalName;
    strings.internalName = version.internalName;
    strings.version = version.productVersionCode;
    strings.versionCode = version.productVersionCode;
    strings.shortVersion = version.productVersionName;
    strings.filled = true;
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
