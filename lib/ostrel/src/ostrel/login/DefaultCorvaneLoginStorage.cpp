#include "ostrel/login/DefaultCorvaneLoginStorage.h"

#include "ostrel/login/TokenProtector.h"
#include "ostrel/storage/IAttrStorage.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

DefaultCorvaneLoginStorage::DefaultCorvaneLoginStorage(
    std::shared_ptr<IAttrStorage> storage, std::shared_ptr<TokenProtector> protector)
    : _storage(std::move(storage))
    , _protector(protector ? std::move(protector) : TokenProtector::defaultProtector())
{
}

bool DefaultCorvaneLoginStorage::setUserId(int64_t userId)
{
    return _storage && _storage->save(userIdKey, AttrLong(userId));
}

bool DefaultCorvaneLoginStorage::setSecurityToken(const std::string& token)
{
    std::string stored;
    if (!_storage || !_protector->protect(token, stored))
        return false;
    return _storage->save(securityTokenKey, AttrString(stored));
}

bool DefaultCorvaneLoginStorage::setUserHasRegistered(bool registered)
{
    return _storage && _storage->save(registeredKey, AttrBool(registered));
}

bool DefaultCorvaneLoginStorage::getUserId(int64_t& userId)
{
    AttrLong value(0);
    if (!_storage || !_storage->load(userIdKey, value))
        return false;
    userId = value.value;
    return true;
}

bool DefaultCorvaneLoginStorage::getSecurityToken(std::string& token)
{
    AttrString value("");
    if (!_storage || !_storage->load(securityTokenKey, value))
        return false;
    return _protector->unprotect(value.value, token);
}

bool DefaultCorvaneLoginStorage::getUserHasRegistered(bool& registered)
{
    AttrString value("");
    if (_storage && _storage->load(registeredKey, value)) {
        registered = value.toInt() != 0;
        return true;
    }
    int64_t userId = 0;
    if (getUserId(userId)) {
        registered = true;
        return true;
    }
    return false;
}

bool DefaultCorvaneLoginStorage::hasUserId()
{
    return _storage && _storage->has(userIdKey);
}

bool DefaultCorvaneLoginStorage::hasSecurityToken()
{
    return _storage && _storage->has(securityTokenKey);
}

bool DefaultCorvaneLoginStorage::hasUserHasRegistered()
{
    return _storage && _storage->has(registeredKey);
}

} // namespace ostrel
