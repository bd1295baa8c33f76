#include "ostrel/login/UserManager.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace ostrel {

uint64_t UserManager::userId() const
{
    return local.getUserId();
}

void UserManager::setUserId(uint64_t value)
{
    local.setUserId(value);
}

std::string UserManager::securityToken() const
{
    std::lock_guard lock(credentialsMutex);
    return token;
}

void UserManager::setSecurityToken(std::string value)
{
    std::lock_guard lock(credentialsMutex);
    token = std::move(value);
}

std::string UserManager::sessionId() const
{
    std::lock_guard lock(credentialsMutex);
    return session;
}

void UserManager::setSessionId(std::string value)
{
    std::lock_guard lock(credentialsMutex);
    session = std::move(value);
}

std::string UserManager::privilegedSessionToken() const
{
    std::lock_guard lock(credentialsMutex);
    return privilegedToken;
}

void UserManager::setPrivilegedSessionToken(std::string value)
{
    std::lock_guard lock(credentialsMutex);
    privilegedToken = std::move(value);
}

CorvaneLoginUser UserManager::localUser() const
{
    return local;
}

void UserManager::setLocalUser(const CorvaneLoginUser& user)
{
    local = user;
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
