#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

// A person's identity at an outside provider: the provider's id of the person and the
// provider name ("fb", "azadb2c").
struct CorvaneLoginUserMapping {
    std::string id;
    std::string provider;

    bool operator==(const CorvaneLoginUserMapping& other) const = default;
};

// A backend user known on this device (the player or a friend): the backend user id
// (0 when unknown), the provider identities linked to it (its linked accounts) and the
// user's data dictionary as the backend sent it. Fields are guarded by the user's own
// mutex, so a user may be shared between the HTTP threads and the main thread.
class CorvaneLoginUser {
public:
    CorvaneLoginUser() = default;
    explicit CorvaneLoginUser(
        uint64_t userId, std::vector<CorvaneLoginUserMapping> mappings = {}, AttrDictionary data = {});
    CorvaneLoginUser(const CorvaneLoginUser& other);
    CorvaneLoginUser& operator=(const CorvaneLoginUser& other);
    virtual ~CorvaneLoginUser() = default;

    uint64_t getUserId() const;
    void setUserId(uint64_t value);
    std::vector<CorvaneLoginUserMapping> getMappings() const;
    // Adds the mapping unless the user carries it already.
    void addMapping(const CorvaneLoginUserMapping& mapping);
    bool hasMapping(const CorvaneLoginUserMapping& mapping) const;
    // Whether the linked accounts hold exactly the pair (provider name, identity).
    bool hasLinkedAccount(const std::string& provider, const std::string& identity) const
    {
        return hasMapping({ identity, provider });
    }
    // A copy of the user's data dictionary.
    AttrDictionary getData() const;
    void setData(AttrDictionary value);

    // The same person: the same non-zero user id, or a common mapping (both the id and
    // the provider equal).
    bool operator==(const CorvaneLoginUser& other) const;

private:
    mutable std::mutex mutex;
    uint64_t userId = 0; // guarded by mutex
    std::vector<CorvaneLoginUserMapping> mappings; // guarded by mutex
    AttrDictionary data; // guarded by mutex
};

using CorvaneLoginUsers = std::vector<std::shared_ptr<CorvaneLoginUser>>;

} // namespace ostrel
