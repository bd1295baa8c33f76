#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ostrel {

class IDeviceInfo;
class IDispatcher;
class IHttpClient;
class UserManager;

// The player's agreement to the legal terms: a POST to "<base>/legal/agreement" with the
// age (when given), the user id and the device's country. A readable JSON answer updates
// the local user (on the main thread, through the dispatcher when there is one) and its
// "legal_agreement" dictionary is kept. The callback gets whether that succeeded, on the
// main thread when the service has a main-thread dispatcher.
class UserAgreementService : public BaseService<UserAgreementService>,
                             public Service,
                             public std::enable_shared_from_this<UserAgreementService> {
public:
    using RequestSuccessful = bool;
    using Callback = std::function<void(RequestSuccessful)>;
    // Applies the answer to the local user (installed by the login side).
    using UserUpdater = std::function<void(const AttrDictionary& answer)>;

    UserAgreementService() = default;
    ~UserAgreementService() override;

    void setHttpClient(std::shared_ptr<IHttpClient> value) { httpClient = std::move(value); }
    void setUserManager(std::shared_ptr<UserManager> value) { userManager = std::move(value); }
    void setDeviceInfo(std::shared_ptr<IDeviceInfo> value) { deviceInfo = std::move(value); }
    void setMainDispatcher(std::shared_ptr<IDispatcher> value) { mainDispatcher = std::move(value); }
    void setUserUpdater(UserUpdater value) { userUpdater = std::move(value); }
    // The two services it holds (shut down with it; either may be empty).
    void setSubServices(std::shared_ptr<NeedsShutdown> first, std::shared_ptr<NeedsShutdown> second)
    {
        subServices[0] = std::move(first);
        subServices[1] = std::move(second);
    }

    Petition requestAgreement(int32_t age, bool ageGiven, Callback callback);
    AttrDictionary getLegalAgreement() const;

protected:
    void onShutdown() override;

private:
    void finishAnswer(const std::string& body, Petition own, const Callback& callback);

    std::shared_ptr<IHttpClient> httpClient;
    std::shared_ptr<UserManager> userManager;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::shared_ptr<NeedsShutdown> subServices[2];
    UserUpdater userUpdater;
    PetitionRegistry registry;
    mutable std::mutex mutex;
    AttrDictionary legalAgreement; // guarded by mutex
};

} // namespace ostrel
