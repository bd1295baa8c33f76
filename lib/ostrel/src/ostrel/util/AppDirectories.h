#pragma once

#include <string>

namespace ostrel {

// Where the framework keeps its own files: the local and the roaming application-data
// folders (every key of the main storage is kept in both) and the cache folder. By
// default they lie under $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_CACHE_HOME (with
// the usual fallbacks under $HOME), each followed by "/Corvane/Global". The platform
// layer may install other folders at start-up. Any thread.
struct AppDirectories {
    std::string localData;
    std::string roamingData;
    std::string cache;

    static AppDirectories fromEnvironment();
};

// The installed folders (read from the environment on first use).
AppDirectories appDirectories();
void setAppDirectories(const AppDirectories& directories);

} // namespace ostrel
