#include "ostrel/platform/DesktopSettings.h"

#include "ostrel/platform/BuildSettings.h"
#include "ostrel/platform/PlatformDirInfo.h"
#include "ostrel/platform/PlatformNetworkInfo.h"
#include "ostrel/storage/FolderAttrStorage.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/PathUtils.h"

#include <cstdio>

namespace ostrel {
namespace {

std::string loadString(const std::string& key)
{
    AttrString value;
    getDesktopSettings()->load(key, value);
    return value.getString();
}

bool loadBool(const std::string& key)
{
    AttrBool value(false);
    getDesktopSettings()->load(key, value);
    return value.toBool();
}

void store(const std::string& key, const Attr& value)
{
    const std::shared_ptr<IAttrStorage> settings = getDesktopSettings();
    if (!settings->save(key, value))
        std::fprintf(
            stderr, "[W] [DesktopSettings] cannot save %s: %s\n", key.c_str(), settings->getError().c_str());
}

} // namespace

const std::string& DesktopSettingsKeys::resolution()
{
    static const std::string key = "ostrel_default_resolution";
    return key;
}

const std::string& DesktopSettingsKeys::resourceRootPath()
{
    static const std::string key = "ostrel_default_resource_root_path";
    return key;
}

const std::string& DesktopSettingsKeys::windowResizable()
{
    static const std::string key = "ostrel_window_resizable";
    return key;
}

const std::string& DesktopSettingsKeys::localhostProxyEnabled()
{
    static const std::string key = "ostrel_localhost_proxy_enabled";
    return key;
}

std::shared_ptr<IAttrStorage> getDesktopSettings()
{
    static const std::shared_ptr<IAttrStorage> settings = [] {
        std::string base = getPlatformDirInfo().getAppDataDir();
        if (base.empty()) {
            base = getPlatformDirInfo().getTempDir();
            std::fprintf(stderr, "[W] [DesktopSettings] no application data folder; settings kept in %s\n",
                base.c_str());
        }
        return std::shared_ptr<IAttrStorage>(std::make_shared<FolderAttrStorage>(base + "desktop-settings"));
    }();
    return settings;
}

const DeviceProfile& getDefaultResolutionProfile()
{
    const std::string stored = loadString(DesktopSettingsKeys::resolution());
    const std::string key = hasDeviceProfile(stored) ? stored : std::string(BuildSettings::defaultProfileKey);
    if (const DeviceProfile* profile = findDeviceProfile(key))
        return *profile;
    // A build whose default names no profile still gets a window: the last fixed profile.
    const std::vector<DeviceProfile>& profiles = deviceProfiles();
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it) {
        if (it->group.empty())
            return *it;
    }
    return profiles.front();
}

std::string getResourceRootPath()
{
    const std::string stored = loadString(DesktopSettingsKeys::resourceRootPath());
    return stored.empty() ? getPlatformDirInfo().getResourcesDir() : stored;
}

void setResourceRootPath(const std::string& path)
{
    std::string value = path;
    if (!value.empty())
        addTrailingSlash(value);
    store(DesktopSettingsKeys::resourceRootPath(), AttrString(value));
}

bool hasWindowResizableSetting()
{
    AttrBool value(false);
    return getDesktopSettings()->load(DesktopSettingsKeys::windowResizable(), value);
}

bool isWindowResizable()
{
    return loadBool(DesktopSettingsKeys::windowResizable());
}

void setWindowResizable(bool resizable)
{
    store(DesktopSettingsKeys::windowResizable(), AttrBool(resizable));
}

bool isLocalhostProxyEnabled()
{
    return loadBool(DesktopSettingsKeys::localhostProxyEnabled());
}

void applyProxySetting()
{
    if (isLocalhostProxyEnabled())
        PlatformNetworkInfo::setProxy("127.0.0.1", 8888);
    else
        PlatformNetworkInfo::setProxy("", 0);
}

} // namespace ostrel
