#pragma once

#include <string>

namespace ostrel {

// The device identifier reported to the backend. The raw machine id must never leave
// the machine, so the identifier is HMAC-SHA256(key = application id, message =
// machine id), Base64 in the URL-safe alphabet without "=". Stateless; any thread.
struct DeviceIdentity {
    // Reads the machine id from `machineIdPath` (normally /etc/machine-id). When that
    // file is missing, unreadable or empty, a random id is generated once and kept in
    // `fallbackPath` (created 0600), and read from there on later runs; with an empty
    // `fallbackPath` the random id lives only as long as the caller keeps the answer.
    static std::string machineId(const std::string& machineIdPath, const std::string& fallbackPath);

    // HMAC-SHA256 of `machineId` keyed by `key`, URL-safe Base64 without padding.
    static std::string deriveUid(const std::string& machineId, const std::string& key);
};

} // namespace ostrel
