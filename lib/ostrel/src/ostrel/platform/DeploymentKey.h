#pragma once

#include <string>

namespace ostrel {

// The deployment's secret keys (the game's command-signing key "game", the bootstrap's
// body-signing key "bootstrap"), read once at start-up. A key comes from the file
// <folder>/<name> (hex digits on one line), which must be a regular file of the current
// user readable by nobody else (mode 0600 or stricter); otherwise from the build-time
// setting BRIMVALE_DEPLOYMENT_KEYS ("name=hex,name=hex"), given when the program is
// configured and kept outside the repository. Key bytes never appear in logs or errors.
// Any thread.
class DeploymentKey {
public:
    // The default folder: "keys" in the roaming application-data folder (under
    // $XDG_CONFIG_HOME).
    static std::string defaultFolder();

    // True with the key bytes in `key`; false with the reason in `error`. A key file that
    // others may read, or that is not hex, is refused (no fallback to the built-in key).
    static bool read(
        const std::string& name, std::string& key, std::string& error, const std::string& folder);
    static bool read(const std::string& name, std::string& key, std::string& error)
    {
        return read(name, key, error, defaultFolder());
    }

    // The built-in "name=hex,..." list; empty unless the build was given one.
    static const char* builtIn();
};

} // namespace ostrel
