#pragma once

#include "ostrel/platform/DeviceProfile.h"
#include "ostrel/storage/IAttrStorage.h"

#include <memory>
#include <string>

namespace ostrel {

// The desktop build's own settings, read before the window exists: the device profile
// of the window, the resource root, whether the window may be resized and whether
// requests go through a local debugging proxy. They live in the folder storage
// "desktop-settings" under the application data folder (under the temporary folder
// when that is unknown); a missing or unreadable setting gives its default and a
// failed save is only logged. Main thread only.
struct DesktopSettingsKeys {
    static const std::string& resolution();
    static const std::string& resourceRootPath();
    static const std::string& windowResizable();
    static const std::string& localhostProxyEnabled();
};

// The settings storage, created (with its folder) on the first call and kept.
std::shared_ptr<IAttrStorage> getDesktopSettings();
// The profile named by "ostrel_default_resolution", or the build's default profile
// when that names none (keys compare exactly).
const DeviceProfile& getDefaultResolutionProfile();
// The stored resource root, or the program's resources folder when none is stored.
std::string getResourceRootPath();
// Stores the path with "/" appended unless it ends in one; an empty path stays empty.
void setResourceRootPath(const std::string& path);
bool hasWindowResizableSetting();
bool isWindowResizable();
void setWindowResizable(bool resizable);
bool isLocalhostProxyEnabled();
// Points the network information's proxy at 127.0.0.1:8888 when the proxy setting is
// on, and clears it otherwise.
void applyProxySetting();

} // namespace ostrel
