#include "ostrel/social/PlatformFacebook.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/social/ISocialNetworkClient.h"
#include "ostrel/util/Error.h"

namespace ostrel {

PlatformFacebook::PlatformFacebook(
    std::shared_ptr<ISocialNetworkClient> client, std::shared_ptr<IDispatcher> mainDispatcher)
    : bridge(std::move(client), std::move(mainDispatcher))
{
}

PlatformFacebook::~PlatformFacebook()
{
    shutdown();
}

bool PlatformFacebook::isLoggedIn() const
{
    const int32_t state = bridge.getConnectionState();
    return state == PlatformFacebookBridge::Open || state == PlatformFacebookBridge::OpenTokenRefreshed;
}

bool PlatformFacebook::isLoggedOut() const
{
    return bridge.getConnectionState() == PlatformFacebookBridge::Closed;
}

std::vector<std::string> PlatformFacebook::getIdentities() const
{
    std::string id = bridge.getUserId();
    if (!isLoggedIn() || id.empty())
        return {};
    return { std::move(id) };
}

std::string PlatformFacebook::getAccessToken() const
{
    return isLoggedIn() ? bridge.getAccessToken() : std::string();
}

Petition PlatformFacebook::login(Petition petition, const Callback& callback)
{
    if (!bridge.isLoginRunning())
        loginPetition = petition;
    bridge.login([this, petition, callback](const std::string&) mutable {
        if (petition.isPending()) {
            if (!isLoggedIn())
                petition.setError(Error("Facebook is not connected", kNotConnectedCode, "Facebook"));
            if (callback)
                callback(petition, AttrDictionary());
        }
        petition.finish();
        if (loginPetition.sameAs(petition))
            loginPetition = Petition::none();
    });
    return petition;
}

void PlatformFacebook::logout()
{
    bridge.logout();
}

Petition PlatformFacebook::requestGraph(Petition petition, const std::string& path, const Callback& callback)
{
    auto request = std::make_unique<FacebookRequest>();
    request->path = path;
    GraphCallback answer;
    if (callback)
        answer = [callback](
                     FacebookRequest& request, Petition& answered) { callback(answered, request.result); };
    return requestGraph(std::move(request), std::move(petition), std::move(answer));
}

Petition PlatformFacebook::requestGraph(
    std::unique_ptr<FacebookRequest> request, Petition petition, GraphCallback callback)
{
    if (request && request->token.empty())
        request->token = getAccessToken();
    bridge.requestGraph(std::move(request), petition, std::move(callback));
    return petition;
}

Petition PlatformFacebook::requestDialog(Petition petition, const std::string&, const Callback& callback)
{
    FacebookRequest none;
    PlatformFacebookBridge::failNotConnected(none, petition, [&](FacebookRequest&, Petition& answered) {
        if (callback)
            callback(answered, AttrDictionary());
    });
    return petition;
}

void PlatformFacebook::onShutdown()
{
    bridge.shutdown();
    loginPetition.cancel();
    loginPetition = Petition::none();
}

} // namespace ostrel
