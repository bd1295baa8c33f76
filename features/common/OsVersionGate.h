#pragma once

#include <cstdint>
#include <string>

namespace ostrel {
class AttrDictionary;
}

// Whether a feature or offer is open on this device's OS, from its "mobile_version".
enum OsVersionAvailability : int32_t {
    OsVersionAvailable = 0,
    OsVersionDisabled = 1, // "mobile_version" 0 or less
    OsVersionTooOld = 2,
};

// Absent "mobile_version": available. Otherwise the leading integer of osVersion is
// compared with it ("10.0.19045" reads 10; text without digits reads 0).
OsVersionAvailability isAvailableForOsVersion(
    const ostrel::AttrDictionary& dictionary, const std::string& osVersion);
