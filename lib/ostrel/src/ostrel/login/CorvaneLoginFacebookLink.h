#pragma once

#include "ostrel/login/ICorvaneLoginLink.h"

#include <memory>

namespace ostrel {

class PlatformFacebook;

// The social network as a login link (provider "fb"), over the social-network service.
// A connection the network refuses because the player is not logged in (code 100) is
// no failure of the link chain: the caller gets the petition with its error cleared.
// Main thread.
class CorvaneLoginFacebookLink : public ICorvaneLoginLink {
public:
    static constexpr const char* kProviderName = "fb";
    static constexpr int32_t kNotConnectedCode = 100;

    explicit CorvaneLoginFacebookLink(std::shared_ptr<PlatformFacebook> facebook);

    std::string getProviderName() const override { return kProviderName; }
    void setStateListener(StateListener listener) override { stateListener = std::move(listener); }
    int32_t getState() const override { return state; }
    Petition connect(ConnectCallback callback) override;
    void logout() override;
    void completeUser(CorvaneLoginUser&) override { }
    void writeIdentity(CorvaneLoginUser& user) override;
    void fillRequestFields(std::map<std::string, std::string>& fields) override;
    void appendFriendMappings(std::vector<CorvaneLoginUserMapping>&) override { }
    bool isFriend(const CorvaneLoginUser&) const override { return false; }
    // Whether `user`'s linked accounts hold ("fb", identity) for any identity the
    // social network reports for the player.
    bool isLinked(const CorvaneLoginUser& user) const;

private:
    void setState(int32_t value);

    std::shared_ptr<PlatformFacebook> facebook;
    StateListener stateListener;
    int32_t state = LinkNotConnected;
};

} // namespace ostrel
