#pragma once

#include "ostrel/login/ICorvaneLoginStorage.h"

#include <memory>
#include <string>

namespace ostrel {

class IAttrStorage;
class TokenProtector;

// The login storage on an attribute storage (the framework's main storage): the user
// id as a long under "userId", the security token as a string under "securityToken"
// and the registered flag as a bool under "userHasRegistered". The token is stored
// protected (TokenProtector) and never logged; an older plain token is still read. A
// protected token that cannot be decrypted reads as no token, so the player logs in
// again. Adds no lock: the storage serialises its calls.
class DefaultCorvaneLoginStorage : public ICorvaneLoginStorage {
public:
    explicit DefaultCorvaneLoginStorage(
        std::shared_ptr<IAttrStorage> storage, std::shared_ptr<TokenProtector> protector = nullptr);

    bool setUserId(int64_t userId) override;
    bool setSecurityToken(const std::string& token) override;
    bool setUserHasRegistered(bool registered) override;
    bool getUserId(int64_t& userId) override;
    bool getSecurityToken(std::string& token) override;
    // A stored user id without the flag counts as a registered player.
    bool getUserHasRegistered(bool& registered) override;
    bool hasUserId() override;
    bool hasSecurityToken() override;
    bool hasUserHasRegistered() override;

    const std::string securityTokenKey = "securityToken";
    const std::string userIdKey = "userId";
    const std::string registeredKey = "userHasRegistered";

private:
    std::shared_ptr<IAttrStorage> _storage;
    std::shared_ptr<TokenProtector> _protector;
};

} // namespace ostrel
