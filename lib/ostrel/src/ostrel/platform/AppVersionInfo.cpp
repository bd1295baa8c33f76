#include "ostrel/platform/AppVersionInfo.h"

#include "ostrel/platform/BuildSettings.h"

namespace ostrel {

AppVersionInfo readAppVersionInfo()
{
    AppVersionInfo info;
    info.productVersion = BuildSettings::versionName;
    info.productVersionName = BuildSettings::versionName;
    info.productVersionCode = BuildSettings::versionCode;
    info.internalName = BuildSettings::appId;
    return info;
}

AppPublisherInfo readAppPublisherInfo()
{
    AppPublisherInfo info;
    if (*BuildSettings::companyName)
        info.companyName = BuildSettings::companyName;
    if (*BuildSettings::productName)
        info.productName = BuildSettings::productName;
    return info;
}

} // namespace ostrel
