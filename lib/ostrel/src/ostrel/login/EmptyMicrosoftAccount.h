#pragma once

#include "ostrel/login/IMicrosoftAccount.h"
#include "ostrel/service/Service.h"

#include <memory>

namespace ostrel {

class IAttrStorage;
class IDispatcher;

// The Microsoft account provider of a platform without one: every request finishes at
// once with "Microsoft Account Provider is not available in the device" (domain
// "MicrosoftAccount"), after calling its completion; nobody is ever logged in.
class EmptyMicrosoftAccount : public IMicrosoftAccount,
                              public BaseService<EmptyMicrosoftAccount>,
                              public Service {
public:
    static constexpr const char* kNotAvailable = "Microsoft Account Provider is not available in the device";

    EmptyMicrosoftAccount(
        std::shared_ptr<IDispatcher> mainThreadDispatcher, std::shared_ptr<IAttrStorage> storage);
    ~EmptyMicrosoftAccount() override;

    void configure(const std::string&, const std::string&) override { }
    Petition login(const std::string& loginHint, Completion completion) override;
    Petition logout(Completion completion) override;
    SignalConnection addListener(std::function<void()> listener) override;
    bool isLoggedIn() const override { return false; }
    bool isLoggingIn() const override { return false; }
    bool isLoggedOut() const override { return true; }
    std::string getAccountId() const override { return {}; }

protected:
    void onShutdown() override;

private:
    Petition notAvailable(const Completion& completion);

    std::shared_ptr<IDispatcher> mainThreadDispatcher;
    std::shared_ptr<IAttrStorage> storage;
};

} // namespace ostrel
