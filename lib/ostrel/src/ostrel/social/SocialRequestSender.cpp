#include "ostrel/social/SocialRequestSender.h"

namespace ostrel {

namespace {

ISocialConnection::Callback wrap(std::function<void(Petition&)> completion)
{
    return [completion = std::move(completion)](Petition& petition, const CVSocialRequest&) {
        if (completion && petition.isPending())
            completion(petition);
    };
}

} // namespace

Petition sendInviteRequest(ISocialConnection& connection, const std::string& title,
    const std::string& message, std::function<void(Petition&)> completion)
{
    auto request = std::make_shared<CVSocialRequestInvite>(title, message, message);
    return connection.sendSocialRequest(std::move(request), wrap(std::move(completion)));
}

Petition sendLeaderboardsRequest(ISocialConnection& connection, const std::string& title,
    const std::string& message, std::vector<std::string> recipients,
    std::function<void(Petition&)> completion)
{
    auto request
        = std::make_shared<CVSocialRequestLeaderboards>(title, message, std::move(recipients), message);
    return connection.sendSocialRequest(std::move(request), wrap(std::move(completion)));
}

} // namespace ostrel
