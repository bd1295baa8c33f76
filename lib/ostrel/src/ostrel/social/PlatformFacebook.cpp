#include "ostrel/social/PlatformFacebook.h"

#include "ostrel/util/Error.h"

namespace ostrel {

void PlatformFacebookBridge::failNotConnected(Petition& petition, const Callback& callback)
{
    petition.setError(Error("Facebook is not connected", kNotConnectedCode, "Facebook"));
    if (callback)
        callback(petition, AttrDictionary());
    petition.finish();
}

void PlatformFacebookBridge::requestGraph(Petition& petition, const std::string&, const Callback& callback)
{
    failNotConnected(petition, callback);
}

void PlatformFacebookBridge::requestDialog(Petition& petition, const std::string&, const Callback& callback)
{
    failNotConnected(petition, callback);
}

void PlatformFacebookBridge::login(Petition& petition, const Callback& callback)
{
    failNotConnected(petition, callback);
}

Petition PlatformFacebook::login(Petition petition, const Callback& callback)
{
    bridge.login(petition, callback);
    return petition;
}

Petition PlatformFacebook::requestGraph(Petition petition, const std::string& path, const Callback& callback)
{
    bridge.requestGraph(petition, path, callback);
    return petition;
}

Petition PlatformFacebook::requestDialog(
    Petition petition, const std::string& dialog, const Callback& callback)
{
    bridge.requestDialog(petition, dialog, callback);
    return petition;
}

} // namespace ostrel
