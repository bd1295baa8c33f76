#include "ostrel/login/UserIdentity.h"

#include "ostrel/login/UserManager.h"

#include <utility>

namespace ostrel {

UserIdentity::UserIdentity(UserManager& manager_)
    : manager(manager_)
{
}

uint64_t UserIdentity::getUserId() const
{
    return manager.userId();
}

bool UserIdentity::setUserId(uint64_t userId)
{
    return manager.storeUserId(userId);
}

std::string UserIdentity::getSecurityToken() const
{
    return manager.securityToken();
}

bool UserIdentity::setSecurityToken(const std::string& token)
{
    return manager.storeSecurityToken(token);
}

void UserIdentity::setPrivilegedUser(std::string token, uint64_t userId)
{
    manager.setPrivilegedUser(std::move(token), userId);
}

void UserIdentity::clearPrivilegedUser()
{
    manager.setPrivilegedUser(std::string(), 0);
}

std::string UserIdentity::getPrivilegedToken() const
{
    return manager.privilegedSessionToken();
}

uint64_t UserIdentity::getPrivilegedUserId() const
{
    return manager.privilegedUserId();
}

void UserIdentity::requestLoginUsers(const std::function<void(const CorvaneLoginUsers&)>& callback) const
{
    if (callback)
        manager.withUsers(callback);
}

} // namespace ostrel
