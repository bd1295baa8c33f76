#pragma once

#include "ostrel/platform/AppVersionInfo.h"
#include "ostrel/platform/IDirInfo.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel {

struct DirPaths {
    std::string documents;
    std::string resources;
    std::string temp;
    std::string cache;
    std::string appData;
};

// Looks up an environment variable; no value when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The five application folders by the XDG rules: documents from XDG_DOCUMENTS_DIR
// (or the user-dirs.dirs file, or ~/Documents), cache from XDG_CACHE_HOME (or
// ~/.cache), application data from XDG_CONFIG_HOME (or ~/.config), temp from TMPDIR
// (or /tmp), each followed by "/<company>/<product>/"; resources are the executable's
// folder + "/resources/". A folder whose base is unknown (HOME unset, relative XDG
// value) stays empty. Paths are normalised (normalizeDirPath). Creates nothing.
DirPaths computeDirPaths(
    const EnvLookup& env, const std::string& executableDir, const AppPublisherInfo& publisher);

// Directory paths are reported with forward slashes only: every backslash becomes "/".
std::string normalizeDirPath(std::string path);

// The folder of the running executable, without a trailing "/"; "" when unknown.
std::string executableDir();

// The application folders of this process, computed once (thread-safe) by the first
// construction from the real environment; documents, cache and application data are
// created when missing. Every instance shares the same paths, which never change.
class PlatformDirInfo : public IDirInfo {
public:
    PlatformDirInfo();
    const std::string& getDocumentsDir() const override;
    const std::string& getResourcesDir() const override;
    const std::string& getTempDir() const override;
    const std::string& getCacheDir() const override;
    const std::string& getAppDataDir() const override;
};

// The process-wide directory information, created on first use (thread-safe).
PlatformDirInfo& getPlatformDirInfo();
std::string documentsPath();
std::string resourcesPath();
std::string cachePath();
std::string appDataPath();
// The folder the program writes its downloads and caches to: the cache folder.
std::string getWritablePath();

} // namespace ostrel
