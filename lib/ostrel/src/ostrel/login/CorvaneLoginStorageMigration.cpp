#include "ostrel/login/CorvaneLoginStorageMigration.h"

#include "ostrel/login/ICorvaneLoginStorage.h"
#include "ostrel/login/TokenProtector.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/storage/IAttrStorage.h"
#include "ostrel/util/AttrValue.h"

#include <string>

namespace ostrel {
namespace {

constexpr const char* kCompletedKey = "ostrel_login_storage_migration_completed";
constexpr const char* kUserIdKey = "ostrel_login_storage_migration_user_id";
constexpr const char* kTokenKey = "ostrel_login_storage_migration_security_token";

} // namespace

void CorvaneLoginStorageMigration::migrate(
    const std::function<void()>& started, std::unique_ptr<ICorvaneLoginStorage> old)
{
    if (!old)
        return;
    if (_storage && _storage->has(kCompletedKey)) {
        old.reset();
        return;
    }
    if (started)
        started();
    ICorvaneLoginStorage* current = _userManager ? _userManager->getLoginStorage() : nullptr;

    if (old->hasUserId()) {
        int64_t userId = 0;
        old->getUserId(userId);
        if (current)
            current->setUserId(userId);
        if (_storage)
            _storage->save(kUserIdKey, AttrLong(userId));
    }
    if (old->hasSecurityToken()) {
        std::string token;
        old->getSecurityToken(token);
        if (current)
            current->setSecurityToken(token);
        if (!_protector)
            _protector = TokenProtector::defaultProtector();
        std::string protectedToken;
        if (_storage && _protector->protect(token, protectedToken))
            _storage->save(kTokenKey, AttrString(protectedToken));
    }
    if (old->hasUserHasRegistered()) {
        bool registered = false;
        old->getUserHasRegistered(registered);
        if (current)
            current->setUserHasRegistered(registered);
    }
    if (_storage)
        _storage->save(kCompletedKey, AttrBool(true));
    old.reset();
}

} // namespace ostrel
