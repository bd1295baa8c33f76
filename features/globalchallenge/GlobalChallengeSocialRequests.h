#pragma once

#include "ostrel/avatars/AvatarsManager.h"
#include "ostrel/dispatch/Petition.h"
#include "ostrel/social/ISocialInformation.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The global challenge's requests for the players it shows: their avatars through the
// avatars manager and their social-network details ("fb", 200). Every request is held in
// a scoped petition, so replacing it or destroying this object cancels what is still
// waiting. The manager and the social service must outlive this object. Main thread.
class GlobalChallengeSocialRequests {
public:
    GlobalChallengeSocialRequests(ostrel::AvatarsManager& avatars, ostrel::ISocialInformation& social);

    // One avatar request per user; a user asked for again replaces (and cancels) the
    // earlier request.
    void requestAvatars(
        const std::vector<int64_t>& userIds, const ostrel::AvatarsManager::Callback& callback);
    // The players' social-network details; replaces (and cancels) an earlier request.
    void requestPlayersInfo(
        const std::vector<std::string>& userIds, ostrel::ISocialInformation::Callback callback);

    // The request held for a user's avatar (empty when none was made).
    const ostrel::Petition& avatarRequest(int64_t userId) const;
    const ostrel::Petition& playersInfoRequest() const { return playersInfo; }

private:
    ostrel::AvatarsManager& avatars;
    ostrel::ISocialInformation& social;
    std::map<int64_t, ostrel::ScopedPetition> avatarRequests;
    ostrel::ScopedPetition playersInfo;
};
