#include "features/globalchallenge/GlobalChallengeSocialRequests.h"

GlobalChallengeSocialRequests::GlobalChallengeSocialRequests(
    ostrel::AvatarsManager& avatars_, ostrel::ISocialInformation& social_)
    : avatars(avatars_)
    , social(social_)
{
}

void GlobalChallengeSocialRequests::requestAvatars(
    const std::vector<int64_t>& userIds, const ostrel::AvatarsManager::Callback& callback)
{
    for (int64_t userId : userIds)
        avatarRequests[userId] = avatars.requestAvatar(userId, callback);
}

void GlobalChallengeSocialRequests::requestPlayersInfo(
    const std::vector<std::string>& userIds, ostrel::ISocialInformation::Callback callback)
{
    playersInfo = social.playersInfoRequest(
        userIds, ostrel::kGlobalChallengeNetwork, ostrel::kGlobalChallengePlayersValue, std::move(callback));
}

const ostrel::Petition& GlobalChallengeSocialRequests::avatarRequest(int64_t userId) const
{
    static const ostrel::ScopedPetition none;
    const auto found = avatarRequests.find(userId);
    return found != avatarRequests.end() ? found->second : none;
}
