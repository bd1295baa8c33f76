#pragma once

#include "ostrel/login/BanInfo.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ostrel {

class AttrDictionary;

// The backend login service. This part holds what a login answer says about the
// player beyond the session: the ban record that the ban step checks and the
// legal-agreement reminder. Main thread only.
class LoginService : public BaseService<LoginService>,
                     public std::enable_shared_from_this<LoginService>,
                     public Service {
public:
    LoginService() = default;
    ~LoginService() override;

    // Takes the ban record and the legal-agreement request of a login answer. Missing
    // objects or keys of the wrong kind read as defaults: not banned, no reminder.
    void applyLoginAnswer(const AttrDictionary& answer);

    const BanInfo& getBanInfo() const { return banInfo; }
    void setBanInfo(BanInfo info) { banInfo = std::move(info); }

    // The legal-agreement request of the last answer.
    bool isLegalAgreementPending() const { return legalAgreementPending; }
    bool isLegalAgreementSkippable() const { return legalAgreementSkippable; }
    int32_t getLegalAgreementDefaultAge() const { return legalAgreementDefaultAge; }

    // Process-wide: set once the player has dealt with the agreement; while it is
    // clear the reminder asks again on every HUD input.
    static inline std::atomic<bool> legalAgreementHandled { false };

protected:
    void onShutdown() override;

private:
    void applyLegalAgreement(const AttrDictionary& answer);
    void remindLegalAgreement() const;

    BanInfo banInfo;
    bool legalAgreementPending = false;
    bool legalAgreementSkippable = false;
    int32_t legalAgreementDefaultAge = 0;
    ScopedSignalConnection hudInputConnection;
};

} // namespace ostrel
