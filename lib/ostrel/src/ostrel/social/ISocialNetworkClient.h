#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/social/FacebookRequest.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// What the platform's social-network library answers to a graph request: an error (a
// non-empty message or a non-zero code) or the answer's data.
struct SocialGraphResult {
    Error error;
    AttrDictionary data;

    bool carriesError() const { return error.isError(); }
};

// One step of a login as the platform's library reports it: whether the player is now
// logged in, and then the access token and the player's id at the network.
struct SocialLoginStep {
    bool success = false;
    std::string accessToken;
    std::string userId;
};

// A login running in the platform's library. When it completes, its error is read;
// without one it is told to go on to its next step.
class ISocialNetworkOperation {
public:
    virtual ~ISocialNetworkOperation() = default;
    virtual Error getError() const = 0;
    virtual void proceed() = 0;
};

// The platform's social-network library as the bridge sees it. This platform ships none:
// the bridge then runs without a client and answers that the network is not connected.
// A client calls its completions on the thread the bridge lives on (the main thread);
// it may call them after its shutdown has begun, and the bridge ignores them then.
class ISocialNetworkClient : public Service {
public:
    using GraphCompletion = std::function<void(const SocialGraphResult&)>;
    using LoginStepCallback = std::function<void(const SocialLoginStep&)>;

    // Sends the graph request; `completion` runs once with the result.
    virtual void requestGraph(const FacebookRequest& request, GraphCompletion completion) = 0;
    // Starts a login asking for `permissions`. `completed` runs when the returned operation
    // completes; `step` whenever a login step reports.
    virtual std::shared_ptr<ISocialNetworkOperation> login(
        const std::vector<std::string>& permissions, std::function<void()> completed, LoginStepCallback step)
        = 0;
    virtual void logout() = 0;
};

} // namespace ostrel
