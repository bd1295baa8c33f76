#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// The social framework's information requests (friends' access, players' social-network
// details). The social services implement it; callers keep the returned petition to
// cancel.
class ISocialInformation {
public:
    using Callback = std::function<void(Petition&, const AttrDictionary&)>;

    virtual ~ISocialInformation() = default;
    // Asks for the information named by key ("social.friends_access", ...).
    virtual Petition socialInformationRequest(
        const std::string& key, const AttrDictionary& request, Callback callback)
        = 0;
    // The social-network details of players, for one network ("fb") and a limit value.
    virtual Petition playersInfoRequest(
        const std::vector<std::string>& userIds, const std::string& network, int32_t value, Callback callback)
        = 0;
};

// The inbox's refresh of the friends' access: an empty request without a callback,
// whose petition is not kept.
inline void requestFriendsAccess(ISocialInformation& social)
{
    social.socialInformationRequest("social.friends_access", AttrDictionary(), {});
}

// The network key and value the global challenge asks players' details with.
inline constexpr const char* kGlobalChallengeNetwork = "fb";
inline constexpr int32_t kGlobalChallengePlayersValue = 200;

} // namespace ostrel
