#pragma once

#include "ostrel/login/ICorvaneLoginStorage.h"

#include <memory>

namespace ostrel {

// The framework's user manager. For now it only holds the current login storage,
// which it owns; the login service builds on it. Main thread.
class UserManager {
public:
    void setLoginStorage(std::unique_ptr<ICorvaneLoginStorage> storage)
    {
        _loginStorage = std::move(storage);
    }
    ICorvaneLoginStorage* getLoginStorage() const { return _loginStorage.get(); }

private:
    std::unique_ptr<ICorvaneLoginStorage> _loginStorage;
};

} // namespace ostrel
