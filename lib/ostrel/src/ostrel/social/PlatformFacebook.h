#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/util/AttrDictionary.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// The social network's platform bridge. This platform has no SDK for it: the player is
// never logged in and every request fails its petition with "Facebook is not connected"
// (code 100, domain "Facebook") before the callback runs.
class PlatformFacebookBridge {
public:
    using Callback = std::function<void(Petition&, const AttrDictionary&)>;
    static constexpr int32_t kNotConnectedCode = 100;

    bool isLoggedIn() const { return false; }
    std::vector<std::string>& getPermissions() { return permissions; }
    void requestGraph(Petition& petition, const std::string& path, const Callback& callback);
    void requestDialog(Petition& petition, const std::string& dialog, const Callback& callback);
    // Logs the player in to the social network.
    void login(Petition& petition, const Callback& callback);

private:
    void failNotConnected(Petition& petition, const Callback& callback);

    std::vector<std::string> permissions;
};

// The social-network service: forwards to the platform bridge.
class PlatformFacebook {
public:
    using Callback = PlatformFacebookBridge::Callback;

    std::vector<std::string>& getPermissions() { return bridge.getPermissions(); }
    // Both hand their arguments to the bridge and return the petition it filled in.
    Petition requestGraph(Petition petition, const std::string& path, const Callback& callback);
    Petition requestDialog(Petition petition, const std::string& dialog, const Callback& callback);
    bool isLoggedIn() const { return bridge.isLoggedIn(); }
    Petition login(Petition petition, const Callback& callback);
    // The player's identities at the social network (none while not logged in).
    std::vector<std::string> getIdentities() const { return {}; }
    std::string getAccessToken() const { return {}; }

private:
    PlatformFacebookBridge bridge;
};

} // namespace ostrel
