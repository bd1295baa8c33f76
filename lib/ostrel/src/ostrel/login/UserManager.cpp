#include "ostrel/login/UserManager.h"

#include "ostrel/login/UserIdentity.h"
#include "ostrel/util/Random.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace ostrel {

namespace {

int64_t systemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

UserManager::UserManager()
    : clock(systemSeconds)
    , random(randomUint64)
{
}

UserManager::~UserManager() = default;

void UserManager::setLoginStorage(std::unique_ptr<ICorvaneLoginStorage> storage)
{
    std::lock_guard lock(idMutex);
    _loginStorage = std::move(storage);
}

void UserManager::setClock(Clock value)
{
    std::lock_guard lock(idMutex);
    clock = value ? std::move(value) : Clock(systemSeconds);
}

void UserManager::setRandomSource(RandomSource value)
{
    std::lock_guard lock(idMutex);
    random = value ? std::move(value) : RandomSource(randomUint64);
}

std::optional<int64_t> UserManager::storedUserId() const
{
    int64_t stored = 0;
    if (_loginStorage && _loginStorage->hasUserId() && _loginStorage->getUserId(stored))
        return stored;
    return std::nullopt;
}

std::optional<std::string> UserManager::storedToken() const
{
    std::string stored;
    if (_loginStorage && _loginStorage->hasSecurityToken() && _loginStorage->getSecurityToken(stored))
        return stored;
    return std::nullopt;
}

uint64_t UserManager::userId() const
{
    uint64_t id = 0;
    {
        std::lock_guard lock(idMutex);
        if (explicitId != 0)
            return explicitId;
        if (cachedId == 0) {
            if (const auto stored = storedUserId(); stored && *stored > 0) {
                cachedId = static_cast<uint64_t>(*stored);
            } else {
                // Seconds in the high bits keep ids of different installs apart; the low
                // 31 bits separate installs made in the same second.
                const auto seconds = static_cast<uint64_t>(std::max<int64_t>(clock(), 0));
                cachedId = (seconds << 31) + (random() & 0x7fffffffu);
                if (cachedId == 0)
                    cachedId = 1;
            }
        }
        id = cachedId;
    }
    announce(id);
    return id;
}

void UserManager::setUserId(uint64_t value)
{
    {
        std::lock_guard lock(idMutex);
        explicitId = value;
    }
    local.setUserId(value);
    announce(userId());
}

uint64_t UserManager::addUserIdListener(UserIdListener listener)
{
    std::lock_guard lock(listenersMutex);
    const uint64_t handle = nextListener++;
    idListeners.emplace_back(handle, std::make_shared<const UserIdListener>(std::move(listener)));
    return handle;
}

void UserManager::removeUserIdListener(uint64_t handle)
{
    std::lock_guard lock(listenersMutex);
    std::erase_if(idListeners, [handle](const auto& entry) { return entry.first == handle; });
}

void UserManager::announce(uint64_t value) const
{
    std::vector<std::shared_ptr<const UserIdListener>> listeners;
    {
        std::lock_guard lock(listenersMutex);
        if (value == announcedId)
            return;
        announcedId = value;
        for (const auto& entry : idListeners)
            listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) {
        if (*listener)
            (*listener)(value);
    }
}

bool UserManager::storeUserId(uint64_t value)
{
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    {
        std::lock_guard lock(idMutex);
        const auto stored = storedUserId();
        if (!stored || *stored != static_cast<int64_t>(value)) {
            if (!_loginStorage || !_loginStorage->setUserId(static_cast<int64_t>(value)))
                return false;
        }
        explicitId = value;
    }
    local.setUserId(value);
    announce(userId());
    return true;
}

bool UserManager::storeSecurityToken(const std::string& value)
{
    {
        std::lock_guard lock(idMutex);
        const auto stored = storedToken();
        if (!stored || *stored != value) {
            if (!_loginStorage || !_loginStorage->setSecurityToken(value))
                return false;
        }
    }
    local.setSecurityToken(value);
    return true;
}

bool UserManager::storeCredentials(uint64_t id, const std::string& value)
{
    if (id == 0 || id > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    {
        std::lock_guard lock(idMutex);
        if (!_loginStorage)
            return false;
        const auto previousId = storedUserId();
        const auto previousToken = storedToken();
        const bool idChanged = !previousId || *previousId != static_cast<int64_t>(id);
        const bool tokenChanged = !previousToken || *previousToken != value;
        bool idWritten = false;
        bool ok = true;
        if (idChanged) {
            ok = _loginStorage->setUserId(static_cast<int64_t>(id));
            idWritten = ok;
        }
        if (ok && tokenChanged)
            ok = _loginStorage->setSecurityToken(value);
        if (!ok) {
            // The token is written last, so only an id already written can stand apart
            // from its token: put the previous id back (a negative id reads as none).
            // A refused write is taken to have left its value as it was.
            if (idWritten)
                _loginStorage->setUserId(previousId.value_or(-1));
            return false;
        }
        explicitId = id;
    }
    local.setUserId(id);
    local.setSecurityToken(value);
    announce(userId());
    return true;
}

std::string UserManager::securityToken() const
{
    std::string token = local.getSecurityToken();
    if (!token.empty())
        return token;
    // Nothing set in this run yet: the stored token (read once, then kept).
    std::lock_guard lock(idMutex);
    token = local.getSecurityToken();
    if (token.empty()) {
        if (const auto stored = storedToken(); stored && !stored->empty()) {
            token = *stored;
            local.setSecurityToken(token);
        }
    }
    return token;
}

void UserManager::setSecurityToken(std::string value)
{
    local.setSecurityToken(std::move(value));
}

std::string UserManager::sessionId() const
{
    return local.getSessionId();
}

void UserManager::setSessionId(std::string value)
{
    local.setSessionId(std::move(value));
}

std::string UserManager::privilegedSessionToken() const
{
    return local.getPrivilegedToken();
}

void UserManager::setPrivilegedSessionToken(std::string value)
{
    local.setPrivilegedUser(std::move(value), local.getPrivilegedUserId());
}

uint64_t UserManager::privilegedUserId() const
{
    return local.getPrivilegedUserId();
}

void UserManager::setPrivilegedUser(std::string token, uint64_t id)
{
    local.setPrivilegedUser(std::move(token), id);
}

CorvaneLoginLocalUser UserManager::localUser() const
{
    CorvaneLoginLocalUser copy = local;
    copy.setUserId(userId());
    return copy;
}

void UserManager::setLocalUser(const CorvaneLoginUser& user)
{
    const uint64_t id = user.getUserId();
    // The linked accounts and data are replaced; the credentials stay.
    static_cast<CorvaneLoginUser&>(local) = user;
    {
        std::lock_guard lock(idMutex);
        local.setUserId(explicitId);
    }
    if (id != 0 && id != userId())
        setUserId(id);
}

UserIdentity& UserManager::identity()
{
    std::call_once(identityOnce, [this] { userIdentity = std::make_unique<UserIdentity>(*this); });
    return *userIdentity;
}

int64_t UserManager::addUsers(const CorvaneLoginUsers& added)
{
    std::shared_ptr<const UsersListener> listener;
    {
        std::lock_guard lock(usersMutex);
        listener = usersListener;
    }
    if (listener && *listener)
        (*listener)(added);

    std::lock_guard lock(usersMutex);
    const auto before = static_cast<int64_t>(users.size());
    std::erase_if(users, [&](const std::shared_ptr<CorvaneLoginUser>& stored) {
        return std::any_of(added.begin(), added.end(),
            [&](const std::shared_ptr<CorvaneLoginUser>& user) { return user && *user == *stored; });
    });
    for (const auto& user : added) {
        if (user)
            users.push_back(user);
    }
    return static_cast<int64_t>(users.size()) - before;
}

CorvaneLoginUsers UserManager::usersForMappings(const std::vector<CorvaneLoginUserMapping>& mappings)
{
    // Index the stored users by (provider, id) once, keeping the first user that carries
    // each mapping, so the lookup costs the list plus the mappings instead of their product.
    auto keyOf = [](const CorvaneLoginUserMapping& mapping) { return mapping.provider + '\n' + mapping.id; };
    CorvaneLoginUsers result;
    CorvaneLoginUsers created;
    result.reserve(mappings.size());
    {
        std::lock_guard lock(usersMutex);
        std::unordered_map<std::string, std::shared_ptr<CorvaneLoginUser>> byMapping;
        for (const auto& stored : users) {
            for (const auto& mapping : stored->getMappings())
                byMapping.emplace(keyOf(mapping), stored);
        }
        for (const auto& mapping : mappings) {
            auto& found = byMapping[keyOf(mapping)];
            if (!found) {
                found = std::make_shared<CorvaneLoginUser>(0, std::vector { mapping });
                created.push_back(found);
            }
            result.push_back(found);
        }
    }
    if (!created.empty())
        addUsers(created);
    return result;
}

void UserManager::withUsers(const std::function<void(const CorvaneLoginUsers&)>& function) const
{
    if (!function)
        throw std::logic_error("UserManager::withUsers needs a function");
    CorvaneLoginUsers copy;
    {
        std::lock_guard lock(usersMutex);
        copy = users;
    }
    function(copy);
}

size_t UserManager::removeUsers(const std::function<bool(const CorvaneLoginUser&)>& drop)
{
    std::lock_guard lock(usersMutex);
    return std::erase_if(users, [&](const std::shared_ptr<CorvaneLoginUser>& user) { return drop(*user); });
}

void UserManager::setUsersListener(UsersListener listener)
{
    auto next = listener ? std::make_shared<const UsersListener>(std::move(listener)) : nullptr;
    std::lock_guard lock(usersMutex);
    usersListener = std::move(next);
}

} // namespace ostrel
