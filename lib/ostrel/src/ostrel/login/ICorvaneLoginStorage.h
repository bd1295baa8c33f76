#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// Where the player's backend credentials live between runs: the user id, the security
// token and whether the player has registered. Setters answer whether the value was
// stored; getters answer whether one was found and leave the output alone otherwise.
class ICorvaneLoginStorage {
public:
    virtual ~ICorvaneLoginStorage() = default;

    virtual bool setUserId(int64_t userId) = 0;
    virtual bool setSecurityToken(const std::string& token) = 0;
    virtual bool setUserHasRegistered(bool registered) = 0;
    virtual bool getUserId(int64_t& userId) = 0;
    virtual bool getSecurityToken(std::string& token) = 0;
    virtual bool getUserHasRegistered(bool& registered) = 0;
    virtual bool hasUserId() = 0;
    virtual bool hasSecurityToken() = 0;
    virtual bool hasUserHasRegistered() = 0;
};

} // namespace ostrel
