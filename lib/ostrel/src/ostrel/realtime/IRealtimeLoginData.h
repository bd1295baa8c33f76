#pragma once

#include <string>

namespace ostrel {

// What the realtime channel needs of the logged-in user for its join: the user id (a
// signed 64-bit number in decimal) and the security token. The login service provides
// the real values; tests give fixed ones.
class IRealtimeLoginData {
public:
    virtual ~IRealtimeLoginData() = default;
    virtual std::string userId() const = 0;
    virtual std::string securityToken() const = 0;
};

} // namespace ostrel
