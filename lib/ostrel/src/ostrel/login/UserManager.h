#pragma once

#include "ostrel/login/CorvaneLoginUser.h"
#include "ostrel/login/ICorvaneLoginStorage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

// The framework's user manager: the login storage it owns, the local user's
// credentials as the login requests read them, and the list of backend users known on
// this device (the player's friends found through account links).
//
// The credentials and the user list may be read and written from any thread (the
// HTTP threads fill the list, the main thread reads it); each is guarded by its own
// mutex. Callbacks are never called under a lock, so they may call back into the
// manager.
class UserManager {
public:
    using UsersListener = std::function<void(const CorvaneLoginUsers&)>;

    void setLoginStorage(std::unique_ptr<ICorvaneLoginStorage> storage)
    {
        _loginStorage = std::move(storage);
    }
    ICorvaneLoginStorage* getLoginStorage() const { return _loginStorage.get(); }

    // The local user's credentials: plain values as they were last set.
    uint64_t userId() const;
    void setUserId(uint64_t value);
    std::string securityToken() const;
    void setSecurityToken(std::string value);
    // Empty: the local user has no session.
    std::string sessionId() const;
    void setSessionId(std::string value);
    std::string privilegedSessionToken() const;
    void setPrivilegedSessionToken(std::string value);
    // The local user as a login user (its id and provider identities), a copy.
    CorvaneLoginUser localUser() const;
    void setLocalUser(const CorvaneLoginUser& user);

    // Stores `users`: the listener hears of them first, every stored user equal to one of
    // them goes, then they are appended in order. Returns how much the list grew (negative
    // when more were replaced than added).
    int64_t addUsers(const CorvaneLoginUsers& users);
    // One user per mapping, in mapping order: the first stored user that carries the
    // mapping, else a new user holding only that mapping (the new ones are stored).
    CorvaneLoginUsers usersForMappings(const std::vector<CorvaneLoginUserMapping>& mappings);
    // Calls `function` with a copy of the stored list (outside the lock, so it may call
    // back into the manager). An empty function is a programming error.
    void withUsers(const std::function<void(const CorvaneLoginUsers&)>& function) const;
    // Removes every stored user for which `drop` answers true; returns how many went.
    size_t removeUsers(const std::function<bool(const CorvaneLoginUser&)>& drop);
    // Told of the users handed to addUsers, before they are stored.
    void setUsersListener(UsersListener listener);

private:
    std::unique_ptr<ICorvaneLoginStorage> _loginStorage;

    mutable std::mutex credentialsMutex;
    CorvaneLoginUser local; // guards its own fields
    std::string token; // guarded by credentialsMutex
    std::string session; // guarded by credentialsMutex
    std::string privilegedToken; // guarded by credentialsMutex

    mutable std::mutex usersMutex;
    CorvaneLoginUsers users; // guarded by usersMutex
    std::shared_ptr<const UsersListener> usersListener; // guarded by usersMutex
};

} // namespace ostrel
