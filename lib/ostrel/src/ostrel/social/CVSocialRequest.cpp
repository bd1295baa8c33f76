#include "ostrel/social/CVSocialRequest.h"

#include "ostrel/social/SocialKeys.h"

namespace ostrel {

CVSocialRequest::CVSocialRequest(
    std::string title_, std::string message_, std::vector<std::string> recipients_, int32_t kind_)
    : title(std::move(title_))
    , message(std::move(message_))
    , kind(kind_)
    , recipients(std::move(recipients_))
{
}

CVSocialRequest::CVSocialRequest(std::string title_, std::string message_, int32_t kind_)
    : CVSocialRequest(std::move(title_), std::move(message_), {}, kind_)
{
}

AttrDictionary CVSocialRequest::getData() const
{
    AttrDictionary data;
    data.setString(social_keys::kType, type);
    return data;
}

void CVSocialRequest::fill(const std::string& type_, std::string request_)
{
    type = type_;
    request = std::move(request_);
    dictionary.setString(social_keys::kType, type);
    dictionary.setString(social_keys::kRequest, request);
}

CVSocialRequestInvite::CVSocialRequestInvite(std::string title_, std::string message_, std::string request_)
    : CVSocialRequest(std::move(title_), std::move(message_), KindInvite)
{
    fill("invite", std::move(request_));
}

CVSocialRequestLeaderboards::CVSocialRequestLeaderboards(
    std::string title_, std::string message_, std::vector<std::string> recipients_, std::string request_)
    : CVSocialRequest(std::move(title_), std::move(message_), std::move(recipients_), KindLeaderboards)
{
    fill("leaderboards", std::move(request_));
}

void setFilterName(AttrDictionary& request, const std::string& filterName)
{
    request.setString(social_keys::kFilterName, filterName);
}

} // namespace ostrel
