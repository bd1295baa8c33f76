#include "features/common/OsVersionGate.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

#include <cctype>

namespace {

int64_t leadingInteger(const std::string& text)
{
    int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return value;
}

} // namespace

OsVersionAvailability isAvailableForOsVersion(
    const ostrel::AttrDictionary& dictionary, const std::string& osVersion)
{
    if (!dictionary.contains("mobile_version"))
        return OsVersionAvailable;
    const int64_t required = dictionary.getValue("mobile_version").toLong();
    if (required <= 0)
        return OsVersionDisabled;
    return leadingInteger(osVersion) < required ? OsVersionTooOld : OsVersionAvailable;
}
