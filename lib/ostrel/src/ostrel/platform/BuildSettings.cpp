#include "ostrel/platform/BuildSettings.h"

#ifndef BRIMVALE_APP_ID
#define BRIMVALE_APP_ID "brimvale"
#endif
#ifndef BRIMVALE_VERSION_CODE
#define BRIMVALE_VERSION_CODE "10000"
#endif
#ifndef BRIMVALE_VERSION_NAME
#define BRIMVALE_VERSION_NAME "1.0.0"
#endif
#ifndef BRIMVALE_COMPANY_NAME
#define BRIMVALE_COMPANY_NAME "Corvane"
#endif
#ifndef BRIMVALE_PRODUCT_NAME
#define BRIMVALE_PRODUCT_NAME "Global"
#endif
#ifndef BRIMVALE_PLATFORM_NAME
#define BRIMVALE_PLATFORM_NAME "windows"
#endif
#ifndef BRIMVALE_STORE_NAME
#define BRIMVALE_STORE_NAME "microsoft"
#endif
#ifndef BRIMVALE_DEVICE_MODEL
#define BRIMVALE_DEVICE_MODEL "windows"
#endif
#ifndef BRIMVALE_OS_VERSION
#define BRIMVALE_OS_VERSION "10.0.19045"
#endif
#ifndef BRIMVALE_DEFAULT_PROFILE
#define BRIMVALE_DEFAULT_PROFILE "windows"
#endif
#ifndef BRIMVALE_STORE_REVIEW_URL
#define BRIMVALE_STORE_REVIEW_URL ""
#endif

namespace ostrel {

const char* const BuildSettings::appId = BRIMVALE_APP_ID;
const char* const BuildSettings::versionCode = BRIMVALE_VERSION_CODE;
const char* const BuildSettings::versionName = BRIMVALE_VERSION_NAME;
const char* const BuildSettings::companyName = BRIMVALE_COMPANY_NAME;
const char* const BuildSettings::productName = BRIMVALE_PRODUCT_NAME;
const char* const BuildSettings::platformName = BRIMVALE_PLATFORM_NAME;
const char* const BuildSettings::storeName = BRIMVALE_STORE_NAME;
const char* const BuildSettings::deviceModel = BRIMVALE_DEVICE_MODEL;
const char* const BuildSettings::osVersion = BRIMVALE_OS_VERSION;
const char* const BuildSettings::defaultProfileKey = BRIMVALE_DEFAULT_PROFILE;
const char* const BuildSettings::storeReviewUrl = BRIMVALE_STORE_REVIEW_URL;
const bool BuildSettings::forcePvrTextures = false;

} // namespace ostrel
