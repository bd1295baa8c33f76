#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/service/Service.h"
#include "ostrel/social/FacebookRequest.h"
#include "ostrel/social/ISocialNetworkClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class IDispatcher;

// The bridge between the social-network service and the platform's library (an
// ISocialNetworkClient). It keeps the connection state, the access token and the
// player's id at the network, runs one login at a time and completes graph requests.
// Without a client (this platform ships none) the player is never logged in and every
// request fails with "Facebook is not connected" (code 100, domain "Facebook").
// Main thread only; after shutdown the client's late completions are ignored.
class PlatformFacebookBridge : public Service {
public:
    enum ConnectionState : int32_t {
        Closed = 0,
        Open = 1,
        Opening = 2,
        // Logged in, and the token has been renewed since.
        OpenTokenRefreshed = 3,
    };
    // Receives the request (its `result` filled on success) and the petition.
    using GraphCallback = std::function<void(FacebookRequest&, Petition&)>;
    // Told that a login ended; the connection state says how.
    using LoginCallback = std::function<void(const std::string&)>;

    static constexpr int32_t kNotConnectedCode = 100;

    explicit PlatformFacebookBridge(std::shared_ptr<ISocialNetworkClient> client = nullptr,
        std::shared_ptr<IDispatcher> mainDispatcher = nullptr);
    ~PlatformFacebookBridge() override;

    int32_t getConnectionState() const { return state; }
    // Copies, so that a later login does not change what the caller holds.
    std::string getAccessToken() const { return accessToken; }
    std::string getUserId() const { return userId; }
    std::vector<std::string>& getPermissions() { return permissions; }
    bool hasClient() const { return client != nullptr; }
    bool isLoginRunning() const { return static_cast<bool>(loginCallback); }

    // Hands the request to the client. On completion, while the petition is pending, the
    // petition takes the result's error or the request takes the result's data, and the
    // callback gets both; the petition is finished in every case and the request
    // released.
    void requestGraph(std::unique_ptr<FacebookRequest> request, Petition petition, GraphCallback callback);
    // Fails the petition with "not connected", tells the callback, finishes it.
    static void failNotConnected(FacebookRequest& request, Petition& petition, const GraphCallback& callback);

    // Starts a login; `callback` runs once when it ends. Without a client, or while another
    // login runs, it runs at once and the state is left as it is.
    void login(LoginCallback callback);
    void logout();

protected:
    // Shuts the client down and forgets the running login without calling back.
    void onShutdown() override;

private:
    void onGraphCompleted(FacebookRequest& request, Petition& petition, const GraphCallback& callback,
        const SocialGraphResult& result);
    void onLoginStep(const SocialLoginStep& step);
    void onOperationCompleted();
    void endLogin();

    std::shared_ptr<ISocialNetworkClient> client;
    std::shared_ptr<IDispatcher> mainDispatcher;
    // Tells the client's completions whether the bridge still exists.
    std::shared_ptr<PlatformFacebookBridge*> self;
    std::vector<std::string> permissions;
    int32_t state = Closed;
    std::string accessToken;
    std::string userId;
    std::shared_ptr<ISocialNetworkOperation> pending;
    LoginCallback loginCallback;
    uint64_t loginAttempt = 0;
};

} // namespace ostrel
