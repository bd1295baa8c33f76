#pragma once

#include <string>

namespace ostrel {

// Facts about the installed application and the user's locale.
class IAppInfo {
public:
    virtual ~IAppInfo() = default;
    virtual std::string getSeedId() const = 0;
    virtual std::string getAppId() const = 0;
    virtual std::string getVersion() const = 0;
    virtual std::string getShortVersion() const = 0;
    virtual std::string getVersionCode() const = 0;
    // ISO 639 two-letter code; empty when the locale names none.
    virtual std::string getLanguage() const = 0;
    // ISO 3166 two-letter code; empty when the locale names none.
    virtual std::string getCountry() const = 0;
    virtual std::string getInternalName() const = 0;
};

} // namespace ostrel
