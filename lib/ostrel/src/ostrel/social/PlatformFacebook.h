#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/service/Service.h"
#include "ostrel/social/PlatformFacebookBridge.h"
#include "ostrel/util/AttrDictionary.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class IDispatcher;
class ISocialNetworkClient;

// The social-network service: forwards its calls to its bridge, which talks to the
// platform's library when there is one. Without one (this platform) the player is never
// logged in and every request fails its petition with "Facebook is not connected"
// (code 100, domain "Facebook") before the callback runs. Main thread only.
class PlatformFacebook : public BaseService<PlatformFacebook>, public Service {
public:
    using Callback = std::function<void(Petition&, const AttrDictionary&)>;
    using GraphCallback = PlatformFacebookBridge::GraphCallback;
    static constexpr int32_t kNotConnectedCode = PlatformFacebookBridge::kNotConnectedCode;

    explicit PlatformFacebook(std::shared_ptr<ISocialNetworkClient> client = nullptr,
        std::shared_ptr<IDispatcher> mainDispatcher = nullptr);
    ~PlatformFacebook() override;

    std::vector<std::string>& getPermissions() { return bridge.getPermissions(); }
    // Both hand their arguments to the bridge and return the petition, which is
    // finished when the answer has been handed to the callback.
    Petition requestGraph(Petition petition, const std::string& path, const Callback& callback);
    Petition requestGraph(
        std::unique_ptr<FacebookRequest> request, Petition petition, GraphCallback callback);
    // Dialogs need the platform's own windows: none here, so they answer "not connected".
    Petition requestDialog(Petition petition, const std::string& dialog, const Callback& callback);

    // Connection state 1 (open) or 3 (open, token renewed).
    bool isLoggedIn() const;
    // Connection state 0 (closed).
    bool isLoggedOut() const;
    // Logs the player in; the petition fails with "not connected" when the login did not
    // leave the player logged in.
    Petition login(Petition petition, const Callback& callback);
    void logout();

    // The player's identities at the social network (none while not logged in).
    std::vector<std::string> getIdentities() const;
    std::string getAccessToken() const;

    PlatformFacebookBridge& getBridge() { return bridge; }

protected:
    // Shuts the bridge down and cancels a login that still waits.
    void onShutdown() override;

private:
    PlatformFacebookBridge bridge;
    Petition loginPetition = Petition::none();
};

} // namespace ostrel
