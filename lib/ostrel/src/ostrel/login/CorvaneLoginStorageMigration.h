#pragma once

#include "ostrel/service/Service.h"

#include <functional>
#include <memory>

namespace ostrel {

class IAttrStorage;
class ICorvaneLoginStorage;
class TokenProtector;
class UserManager;

// Moves the credentials, once per installation, from an older login storage into the
// user manager's current one, and marks the move done under
// "ostrel_login_storage_migration_completed" in the main storage (the key's presence
// counts, not its value). It keeps its own copies of the id and of the token (the
// token protected). Launch code, main thread.
class CorvaneLoginStorageMigration : public BaseService<CorvaneLoginStorageMigration>,
                                     public std::enable_shared_from_this<CorvaneLoginStorageMigration> {
public:
    virtual ~CorvaneLoginStorageMigration() = default;

    void setUserManager(std::shared_ptr<UserManager> userManager) { _userManager = std::move(userManager); }
    void setStorage(std::shared_ptr<IAttrStorage> storage) { _storage = std::move(storage); }
    // The protector for the migration's copy of the token (the default one otherwise).
    void setTokenProtector(std::shared_ptr<TokenProtector> protector) { _protector = std::move(protector); }

    // Calls `started` (when set) and copies what `old` holds, unless the move was done
    // before; `old` is destroyed before returning either way. Individual failures do
    // not stop the move.
    void migrate(const std::function<void()>& started, std::unique_ptr<ICorvaneLoginStorage> old);

private:
    std::shared_ptr<UserManager> _userManager;
    std::shared_ptr<IAttrStorage> _storage;
    std::shared_ptr<TokenProtector> _protector;
};

} // namespace ostrel
