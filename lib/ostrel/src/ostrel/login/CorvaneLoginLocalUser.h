#pragma once

#include "ostrel/login/CorvaneLoginUser.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace ostrel {

// The player on this device as the user manager keeps it: the login user (id, linked
// accounts) plus the credentials of the backend session: the security token (also sent
// in the realtime join), the session id (empty until a login opened a session) and the
// optional privileged session with its token and user id. The credentials are guarded
// by their own mutex; copies are taken whole, so a reader never sees half of a change.
class CorvaneLoginLocalUser : public CorvaneLoginUser {
public:
    CorvaneLoginLocalUser() = default;
    CorvaneLoginLocalUser(const CorvaneLoginLocalUser& other);
    CorvaneLoginLocalUser& operator=(const CorvaneLoginLocalUser& other);

    std::string getSecurityToken() const;
    void setSecurityToken(std::string value);
    std::string getSessionId() const;
    void setSessionId(std::string value);
    bool hasSession() const { return !getSessionId().empty(); }
    std::string getPrivilegedToken() const;
    uint64_t getPrivilegedUserId() const;
    void setPrivilegedUser(std::string token, uint64_t userId);

private:
    struct Credentials {
        std::string securityToken;
        std::string sessionId;
        std::string privilegedToken;
        uint64_t privilegedUserId = 0;
    };
    Credentials credentials() const;

    mutable std::mutex credentialsMutex;
    Credentials values; // guarded by credentialsMutex
};

} // namespace ostrel
