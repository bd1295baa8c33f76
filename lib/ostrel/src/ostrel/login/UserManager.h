#pragma once

#include "ostrel/login/CorvaneLoginLocalUser.h"
#include "ostrel/login/CorvaneLoginUser.h"
#include "ostrel/login/ICorvaneLoginStorage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class UserIdentity;

// The framework's user manager: the login storage it owns, the local user (the player's
// id and credentials as the login requests read them), the rules that choose the
// player's user id, and the list of backend users known on this device (the player's
// friends found through account links).
//
// Everything may be read and written from any thread (the HTTP threads send logins and
// fill the list, the main thread reads them); the id, the credentials and the list are
// each guarded by their own mutex. Callbacks and listeners are never called under a
// lock, so they may call back into the manager. The login storage is only touched under
// the id mutex.
class UserManager {
public:
    using UsersListener = std::function<void(const CorvaneLoginUsers&)>;
    using UserIdListener = std::function<void(uint64_t userId)>;
    // Seconds since 1970, and a source of random 64-bit numbers.
    using Clock = std::function<int64_t()>;
    using RandomSource = std::function<uint64_t()>;

    UserManager();
    ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    void setLoginStorage(std::unique_ptr<ICorvaneLoginStorage> storage);
    ICorvaneLoginStorage* getLoginStorage() const { return _loginStorage.get(); }
    // The sources of a new id; the system clock and randomUint64 by default. An empty
    // function restores the default.
    void setClock(Clock clock);
    void setRandomSource(RandomSource random);

    // The player's user id: the explicitly set id when non-zero; else the cached one;
    // else the login storage's (a negative stored id counts as none), which is then
    // cached; else a new id = now in seconds * 2^31 + r, r in 0 .. 2^31 - 1, cached but
    // not stored (only a successful login stores an id). Never 0.
    uint64_t userId() const;
    // The same id in decimal, where a text id is needed.
    std::string userIdText() const { return std::to_string(userId()); }
    // Sets the explicit id in memory only; 0 goes back to the cached or stored one.
    void setUserId(uint64_t value);
    // Told once of every change of the id userId() answers, the first generated or
    // stored id included; setting the same id again tells nothing. Answers a handle
    // for removeUserIdListener.
    uint64_t addUserIdListener(UserIdListener listener);
    void removeUserIdListener(uint64_t handle);

    // Writes the id / the token to the login storage when it differs from the stored
    // value (nothing is written otherwise) and makes it the in-memory value. False when
    // the storage refused the write (the in-memory value is then left as it was).
    bool storeUserId(uint64_t value);
    bool storeSecurityToken(const std::string& value);
    // Both together, as a login answer gives them: written only where changed; when a
    // write fails the previous stored values are put back (a negative id or an empty
    // token standing for none), the in-memory values are left alone and the answer is
    // false. The stored id and token always belong together.
    bool storeCredentials(uint64_t id, const std::string& token);

    // The local user's credentials as they were last set; the security token, until one
    // is set, is the stored one.
    std::string securityToken() const;
    void setSecurityToken(std::string value);
    // Empty: the local user has no session.
    std::string sessionId() const;
    void setSessionId(std::string value);
    std::string privilegedSessionToken() const;
    void setPrivilegedSessionToken(std::string value);
    uint64_t privilegedUserId() const;
    // The privileged session (token and the user id it was issued for); "" and 0 clear it.
    void setPrivilegedUser(std::string token, uint64_t id);
    // The local user (id as userId() answers, linked accounts, credentials), a copy.
    CorvaneLoginLocalUser localUser() const;
    // Replaces the linked accounts and data with those of `user`; a non-zero id becomes
    // the explicit id. The credentials stay.
    void setLocalUser(const CorvaneLoginUser& user);

    // The user identity over this manager (its flags live as long as the manager).
    UserIdentity& identity();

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
    // Announces `value` when it differs from the last announced id. Called without locks.
    void announce(uint64_t value) const;
    std::optional<int64_t> storedUserId() const; // idMutex held
    std::optional<std::string> storedToken() const; // idMutex held

    mutable std::mutex idMutex;
    std::unique_ptr<ICorvaneLoginStorage> _loginStorage; // guarded by idMutex once shared
    Clock clock; // guarded by idMutex
    RandomSource random; // guarded by idMutex
    uint64_t explicitId = 0; // guarded by idMutex
    mutable uint64_t cachedId = 0; // guarded by idMutex

    mutable std::mutex listenersMutex;
    std::vector<std::pair<uint64_t, std::shared_ptr<const UserIdListener>>> idListeners; // listenersMutex
    uint64_t nextListener = 1; // guarded by listenersMutex
    mutable uint64_t announcedId = 0; // guarded by listenersMutex

    mutable CorvaneLoginLocalUser local; // guards its own fields
    std::unique_ptr<UserIdentity> userIdentity;
    std::once_flag identityOnce;

    mutable std::mutex usersMutex;
    CorvaneLoginUsers users; // guarded by usersMutex
    std::shared_ptr<const UsersListener> usersListener; // guarded by usersMutex
};

} // namespace ostrel
