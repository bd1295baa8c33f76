#include "ostrel/login/CorvaneLoginLocalUser.h"

#include <utility>

namespace ostrel {

CorvaneLoginLocalUser::CorvaneLoginLocalUser(const CorvaneLoginLocalUser& other)
    : CorvaneLoginUser(other)
    , values(other.credentials())
{
}

CorvaneLoginLocalUser& CorvaneLoginLocalUser::operator=(const CorvaneLoginLocalUser& other)
{
    if (this == &other)
        return *this;
    CorvaneLoginUser::operator=(other);
    Credentials copy = other.credentials();
    std::lock_guard lock(credentialsMutex);
    values = std::move(copy);
    return *this;
}

CorvaneLoginLocalUser::Credentials CorvaneLoginLocalUser::credentials() const
{
    std::lock_guard lock(credentialsMutex);
    return values;
}

std::string CorvaneLoginLocalUser::getSecurityToken() const
{
    std::lock_guard lock(credentialsMutex);
    return values.securityToken;
}

void CorvaneLoginLocalUser::setSecurityToken(std::string value)
{
    std::lock_guard lock(credentialsMutex);
    values.securityToken = std::move(value);
}

std::string CorvaneLoginLocalUser::getSessionId() const
{
    std::lock_guard lock(credentialsMutex);
    return values.sessionId;
}

void CorvaneLoginLocalUser::setSessionId(std::string value)
{
    std::lock_guard lock(credentialsMutex);
    values.sessionId = std::move(value);
}

std::string CorvaneLoginLocalUser::getPrivilegedToken() const
{
    std::lock_guard lock(credentialsMutex);
    return values.privilegedToken;
}

uint64_t CorvaneLoginLocalUser::getPrivilegedUserId() const
{
    std::lock_guard lock(credentialsMutex);
    return values.privilegedUserId;
}

void CorvaneLoginLocalUser::setPrivilegedUser(std::string token, uint64_t userId)
{
    std::lock_guard lock(credentialsMutex);
    values.privilegedToken = std::move(token);
    values.privilegedUserId = userId;
}

} // namespace ostrel
