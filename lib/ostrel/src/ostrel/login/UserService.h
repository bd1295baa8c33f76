#pragma once

#include "ostrel/service/Service.h"

#include <memory>
#include <mutex>
#include <optional>

namespace ostrel {

class AttrDictionary;

// The current user's consent flags, as the last successful login data gives them. The
// ads and tracking services read them. Any thread; the flags are replaced together.
class UserService : public BaseService<UserService>,
                    public std::enable_shared_from_this<UserService>,
                    public Service {
public:
    struct CurrentUser {
        // No consent to personalised advertising: not "videoads_gdpr_consent" when the
        // login data has it, else "is_anonymous".
        bool noConsent = false;
        // "is_under_age_of_consent"; empty when the login data does not say.
        std::optional<bool> underAgeOfConsent;
    };

    UserService() = default;
    ~UserService() override;

    // Reads the flags from a successful login's data.
    void applyLoginData(const AttrDictionary& data);
    CurrentUser getCurrentUser() const;
    bool hasNoConsent() const { return getCurrentUser().noConsent; }
    std::optional<bool> isUnderAgeOfConsent() const { return getCurrentUser().underAgeOfConsent; }

protected:
    void onShutdown() override { }

private:
    mutable std::mutex mutex;
    CurrentUser current; // guarded by mutex
};

} // namespace ostrel
