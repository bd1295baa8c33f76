#include "ostrel/alliances/AlliancesRankManager.h"

namespace ostrel {

std::string AlliancesRankManager::roleTextKey(int32_t role)
{
    switch (role) {
    case RoleLead:
        return "socialFramework.AlliancesLead";
    case RoleColead:
        return "socialFramework.AlliancesColead";
    case RoleSoldier:
        return "socialFramework.AlliancesSoldier";
    default:
        return {};
    }
}

DefaultAlliancesRankManager::DefaultAlliancesRankManager()
    : rankTable { { RoleLead, RoleLead }, { RoleColead, RoleColead }, { RoleSoldier, RoleSoldier } }
{
}

int32_t DefaultAlliancesRankManager::getRole(const SocialFrameworkPlayer& member) const
{
    const auto found = roles.find(member.getBasicData().userId);
    return found == roles.end() ? RoleSoldier : found->second;
}

int32_t DefaultAlliancesRankManager::demotedRole(const SocialFrameworkPlayer& member) const
{
    const int32_t rank = getRole(member) == RoleLead ? RoleColead : RoleSoldier;
    const auto found = rankTable.find(rank);
    return found == rankTable.end() ? rank : found->second;
}

} // namespace ostrel
