#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/signal/SignalConnection.h"

#include <functional>
#include <string>

namespace ostrel {

// The Microsoft account sign-in provider.
class IMicrosoftAccount {
public:
    using Completion = std::function<void(Petition&)>;
    virtual ~IMicrosoftAccount() = default;
    virtual void configure(const std::string& clientId, const std::string& redirectUri) = 0;
    virtual Petition login(const std::string& loginHint, Completion completion) = 0;
    virtual Petition logout(Completion completion) = 0;
    // Called whenever the account state changes.
    virtual SignalConnection addListener(std::function<void()> listener) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool isLoggingIn() const = 0;
    virtual bool isLoggedOut() const = 0;
    virtual std::string getAccountId() const = 0;
};

} // namespace ostrel
