#include "ostrel/login/CorvaneLoginFacebookLink.h"

#include "ostrel/social/PlatformFacebook.h"
#include "ostrel/util/Error.h"

namespace ostrel {

CorvaneLoginFacebookLink::CorvaneLoginFacebookLink(std::shared_ptr<PlatformFacebook> facebook_)
    : facebook(std::move(facebook_))
{
}

Petition CorvaneLoginFacebookLink::connect(ConnectCallback callback)
{
    auto done = [this, callback](Petition& petition, const AttrDictionary&) {
        if (petition.hasError() && petition.getError().getCode() == kNotConnectedCode)
            petition.setError(Error());
        setState(facebook && facebook->isLoggedIn() ? LinkConnected : LinkNotConnected);
        if (callback)
            callback(petition);
    };
    if (!facebook) {
        Petition petition;
        petition.setError(Error("Facebook is not available", kNotConnectedCode, "Facebook"));
        done(petition, AttrDictionary());
        petition.finish();
        return petition;
    }
    return facebook->login(Petition(), done);
}

void CorvaneLoginFacebookLink::logout()
{
    setState(LinkNotConnected);
}

void CorvaneLoginFacebookLink::writeIdentity(CorvaneLoginUser& user)
{
    if (!facebook)
        return;
    for (const auto& identity : facebook->getIdentities())
        user.addMapping({ identity, kProviderName });
}

void CorvaneLoginFacebookLink::fillRequestFields(std::map<std::string, std::string>& fields)
{
    if (facebook)
        fields["fb_access_token"] = facebook->getAccessToken();
}

bool CorvaneLoginFacebookLink::isLinked(const CorvaneLoginUser& user) const
{
    if (!facebook)
        return false;
    for (const auto& identity : facebook->getIdentities()) {
        if (user.hasLinkedAccount(kProviderName, identity))
            return true;
    }
    return false;
}

void CorvaneLoginFacebookLink::setState(int32_t value)
{
    if (value == state)
        return;
    state = value;
    if (stateListener)
        stateListener(value);
}

} // namespace ostrel
