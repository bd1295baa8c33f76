#pragma once

#include "ostrel/login/CorvaneLoginUser.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

class UserManager;

// The player's identity as the game sees it (Services::getUserIdentity): the user id
// and security token, stored in the login storage whenever they change; the privileged
// user (a token and the user id it was issued for, memory only); the login users known
// on this device; the two agreement flags; and the flags of the logged-in user's record
// that the login answer sets.
//
// A thin view of its user manager, which owns it; any thread may use it.
class UserIdentity {
public:
    explicit UserIdentity(UserManager& manager);

    uint64_t getUserId() const;
    // Stored when it differs from the stored id. False when the storage refused it.
    bool setUserId(uint64_t userId);
    std::string getSecurityToken() const;
    // Stored when it differs from the stored token. False when the storage refused it.
    bool setSecurityToken(const std::string& token);

    void setPrivilegedUser(std::string token, uint64_t userId);
    // Leaves "" and 0.
    void clearPrivilegedUser();
    std::string getPrivilegedToken() const;
    uint64_t getPrivilegedUserId() const;

    // Calls back with the login users the user manager knows (a copy of its list).
    void requestLoginUsers(const std::function<void(const CorvaneLoginUsers&)>& callback) const;

    // The agreement state; false until the user-agreement service sets them. An
    // agreement is pending while the second one is false.
    std::atomic<bool> agreementFlag1 { false };
    std::atomic<bool> agreementFlag2 { false };
    bool isAgreementPending() const { return !agreementFlag2.load(); }

    // The logged-in user's record: while set, the offer-wall provider "tapresearch" is
    // left out of the available offer walls.
    bool isTapresearchExcluded() const { return tapresearchExcluded.load(); }
    void setTapresearchExcluded(bool value) { tapresearchExcluded.store(value); }
    // Whether the player may use the social network.
    bool isFacebookEnabled() const { return facebookEnabled.load(); }
    void setFacebookEnabled(bool value) { facebookEnabled.store(value); }

private:
    UserManager& manager;
    std::atomic<bool> tapresearchExcluded { false };
    std::atomic<bool> facebookEnabled { false };
};

} // namespace ostrel
