#pragma once

#include <string>

namespace ostrel {

// The program's version record. On this platform it comes from the build settings,
// where the Windows build read its version resource.
struct AppVersionInfo {
    std::string internalName;
    std::string productVersion;
    std::string productVersionName;
    std::string productVersionCode;
};

// Company and product names: the folders of the data directories.
struct AppPublisherInfo {
    std::string companyName = "Corvane";
    std::string productName = "Global";
};

AppVersionInfo readAppVersionInfo();
// An empty configured name keeps the default.
AppPublisherInfo readAppPublisherInfo();

} // namespace ostrel
