#pragma once

#include "ostrel/social/SocialFrameworkPlayer.h"

#include <cstdint>
#include <map>
#include <string>

namespace ostrel {

// Ranks alliance members by role. Roles: 0 lead, 1 co-lead, 2 soldier.
class AlliancesRankManager {
public:
    enum Role : int32_t {
        RoleLead = 0,
        RoleColead = 1,
        RoleSoldier = 2,
    };

    virtual ~AlliancesRankManager() = default;
    // The role a member falls to when demoted.
    virtual int32_t demotedRole(const SocialFrameworkPlayer& member) const = 0;
    // The localisation key of a role's name.
    static std::string roleTextKey(int32_t role);
};

// The framework's rank manager: a lead falls to co-lead, everyone else to soldier,
// read through the rank table ({0→0, 1→1, 2→2} by default). Members without a role
// count as soldiers.
class DefaultAlliancesRankManager : public AlliancesRankManager {
public:
    DefaultAlliancesRankManager();

    void setRole(const std::string& userId, int32_t role) { roles[userId] = role; }
    int32_t getRole(const SocialFrameworkPlayer& member) const;
    int32_t demotedRole(const SocialFrameworkPlayer& member) const override;

protected:
    std::map<int32_t, int32_t> rankTable;
    std::map<std::string, int32_t> roles;
};

} // namespace ostrel
