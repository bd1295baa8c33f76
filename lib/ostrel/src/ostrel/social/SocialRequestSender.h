#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/social/CVSocialRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// The social connection service's side of sending requests to friends: it answers
// through the returned petition and then the callback.
class ISocialConnection {
public:
    using Callback = std::function<void(Petition&, const CVSocialRequest&)>;

    virtual ~ISocialConnection() = default;
    virtual Petition sendSocialRequest(std::shared_ptr<CVSocialRequest> request, Callback callback) = 0;
};

// Builds the invitation and hands it to the connection; the completion is called with
// the petition only while that petition is still pending (a cancelled request's
// completion is dropped).
Petition sendInviteRequest(ISocialConnection& connection, const std::string& title,
    const std::string& message, std::function<void(Petition&)> completion);
Petition sendLeaderboardsRequest(ISocialConnection& connection, const std::string& title,
    const std::string& message, std::vector<std::string> recipients,
    std::function<void(Petition&)> completion);

} // namespace ostrel
