#pragma once

#include <string>
#include <vector>

namespace ostrel {

class HttpRequest;
class IUserDefaults;

// The "check_apps" list: identifiers of other applications to look for on the device,
// kept comma-separated in the user defaults (the engine's when none is given).
inline constexpr const char* kCheckAppsKey = "check_apps";

std::string readCheckApps(IUserDefaults* defaults = nullptr);
// The listed identifiers the platform reports as installed, comma-separated. This
// platform cannot look other applications up: always empty.
std::string installedCheckApps(IUserDefaults* defaults = nullptr);
// Stores the identifiers in order, leaving out any found (as a substring) in the text
// built so far, without a trailing comma; written through at once.
void storeCheckApps(const std::vector<std::string>& identifiers, IUserDefaults* defaults = nullptr);
// The game's request set-up: adds "apps_checked" and "apps_installed", each only when
// the request does not carry it and it is not empty.
void addCheckAppsParams(HttpRequest& request, IUserDefaults* defaults = nullptr);

} // namespace ostrel
