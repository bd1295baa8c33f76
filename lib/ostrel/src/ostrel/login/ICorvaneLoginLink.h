#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/login/CorvaneLoginUser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ostrel {

// Whether a link is connected to its provider: 0 connected, 1 not connected; other
// values are kept and otherwise ignored.
enum CorvaneLoginLinkState : int32_t { LinkConnected = 0, LinkNotConnected = 1 };

// One outside identity provider (a social network, a sign-in directory) as the
// linking service drives it. Called on the main thread.
class ICorvaneLoginLink {
public:
    using StateListener = std::function<void(int32_t state)>;
    using ConnectCallback = std::function<void(Petition&)>;

    virtual ~ICorvaneLoginLink() = default;
    // The provider name the backend knows ("fb", "azadb2c").
    virtual std::string getProviderName() const = 0;
    // Told of every state change; the linking service installs it.
    virtual void setStateListener(StateListener listener) = 0;
    virtual int32_t getState() const = 0;
    // Connects to the provider; the callback gets the provider's petition (with its
    // error when the connection failed). Returns that petition.
    virtual Petition connect(ConnectCallback callback) = 0;
    // Logs out of the provider.
    virtual void logout() = 0;
    // Completes a user with what the provider knows of it (picture and the like).
    virtual void completeUser(CorvaneLoginUser& user) = 0;
    // Writes the provider's identity of the player (a mapping) into `user`.
    virtual void writeIdentity(CorvaneLoginUser& user) = 0;
    // The link's request fields ("fb_access_token" and the like).
    virtual void fillRequestFields(std::map<std::string, std::string>& fields) = 0;
    // Appends the mappings of the player's friends at the provider.
    virtual void appendFriendMappings(std::vector<CorvaneLoginUserMapping>& mappings) = 0;
    virtual bool isFriend(const CorvaneLoginUser& user) const = 0;
};

} // namespace ostrel
