#include "ostrel/tracking/CheckApps.h"

#include "ostrel/net/HttpRequest.h"
#include "ostrel/util/KilnUserDefaults.h"

namespace ostrel {

namespace {

IUserDefaults& store(IUserDefaults* defaults)
{
    static KilnUserDefaults engine;
    return defaults ? *defaults : engine;
}

// Asks the platform whether an application is installed; no platform lookup exists here.
bool isAppInstalled(const std::string&)
{
    return false;
}

} // namespace

std::string readCheckApps(IUserDefaults* defaults)
{
    return store(defaults).getString(kCheckAppsKey, "");
}

std::string installedCheckApps(IUserDefaults* defaults)
{
    const std::string list = readCheckApps(defaults);
    std::string installed;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string identifier = list.substr(start, end - start);
        if (!identifier.empty() && isAppInstalled(identifier))
            installed += (installed.empty() ? "" : ",") + identifier;
        start = end + 1;
    }
    return installed;
}

void storeCheckApps(const std::vector<std::string>& identifiers, IUserDefaults* defaults)
{
    std::string text;
    for (const auto& identifier : identifiers) {
        if (text.find(identifier) != std::string::npos)
            continue;
        text += identifier + ",";
    }
    if (!text.empty())
        text.pop_back();
    IUserDefaults& target = store(defaults);
    target.setString(kCheckAppsKey, text);
    target.flush();
}

void addCheckAppsParams(HttpRequest& request, IUserDefaults* defaults)
{
    const std::string checked = readCheckApps(defaults);
    if (!checked.empty() && !request.hasParam("apps_checked"))
        request.addParam("apps_checked", checked);
    const std::string installed = installedCheckApps(defaults);
    if (!installed.empty() && !request.hasParam("apps_installed"))
        request.addParam("apps_installed", installed);
}

} // namespace ostrel
