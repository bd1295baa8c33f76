#include "ostrel/platform/PlatformDirInfo.h"

#include "ostrel/util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace ostrel {
namespace {

std::optional<std::string> realEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

// An absolute value of the variable, without trailing "/"; none otherwise (the XDG
// rules ignore relative values).
std::optional<std::string> absoluteEnv(const EnvLookup& env, const char* name)
{
    std::optional<std::string> value = env(name);
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    while (value->size() > 1 && value->back() == '/')
        value->pop_back();
    return value;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs ("$HOME/..." or an absolute path).
std::optional<std::string> userDirsDocuments(const std::string& configHome, const std::string& home)
{
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty())
                return std::nullopt;
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/')
            return std::nullopt;
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        return value;
    }
    return std::nullopt;
}

} // namespace

DirPaths computeDirPaths(const EnvLookup& env, const std::string& exeDir, const AppPublisherInfo& publisher)
{
    const std::string appFolder = "/" + publisher.companyName + "/" + publisher.productName + "/";
    const std::string home = absoluteEnv(env, "HOME").value_or("");
    auto underHome = [&](const char* variable, const char* fallback) -> std::string {
        if (std::optional<std::string> value = absoluteEnv(env, variable))
            return *value;
        return home.empty() ? std::string() : home + fallback;
    };

    DirPaths paths;
    const std::string configHome = underHome("XDG_CONFIG_HOME", "/.config");
    std::string documents;
    if (std::optional<std::string> value = absoluteEnv(env, "XDG_DOCUMENTS_DIR"))
        documents = *value;
    else if (std::optional<std::string> listed
        = configHome.empty() ? std::nullopt : userDirsDocuments(configHome, home))
        documents = *listed;
    else if (!home.empty())
        documents = home + "/Documents";
    if (!documents.empty())
        paths.documents = documents + appFolder;
    if (!exeDir.empty())
        paths.resources = exeDir + "/resources/";
    paths.temp = absoluteEnv(env, "TMPDIR").value_or("/tmp") + appFolder;
    const std::string cacheHome = underHome("XDG_CACHE_HOME", "/.cache");
    if (!cacheHome.empty())
        paths.cache = cacheHome + appFolder;
    if (!configHome.empty())
        paths.appData = configHome + appFolder;
    for (std::string* path :
        { &paths.documents, &paths.resources, &paths.temp, &paths.cache, &paths.appData })
        *path = normalizeDirPath(std::move(*path));
    return paths;
}

std::string normalizeDirPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string executableDir()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return {};
    return exe.parent_path().string();
}

namespace {

// Computed once for the process (thread-safe); folders that must exist are created then.
const DirPaths& keptPaths()
{
    static const DirPaths paths = [] {
        DirPaths fresh = computeDirPaths(realEnv, executableDir(), readAppPublisherInfo());
        for (const std::string* created : { &fresh.documents, &fresh.cache, &fresh.appData }) {
            if (!created->empty())
                ensureDirectory(*created);
        }
        return fresh;
    }();
    return paths;
}

} // namespace

PlatformDirInfo::PlatformDirInfo()
{
    keptPaths();
}

const std::string& PlatformDirInfo::getDocumentsDir() const
{
    return keptPaths().documents;
}

const std::string& PlatformDirInfo::getResourcesDir() const
{
    return keptPaths().resources;
}

const std::string& PlatformDirInfo::getTempDir() const
{
    return keptPaths().temp;
}

const std::string& PlatformDirInfo::getCacheDir() const
{
    return keptPaths().cache;
}

const std::string& PlatformDirInfo::getAppDataDir() const
{
    return keptPaths().appData;
}

PlatformDirInfo& getPlatformDirInfo()
{
    static PlatformDirInfo info;
    return info;
}

std::string documentsPath()
{
    return getPlatformDirInfo().getDocumentsDir();
}

std::string resourcesPath()
{
    return getPlatformDirInfo().getResourcesDir();
}

std::string cachePath()
{
    return getPlatformDirInfo().getCacheDir();
}

std::string appDataPath()
{
    return getPlatformDirInfo().getAppDataDir();
}

std::string getWritablePath()
{
    return getPlatformDirInfo().getCacheDir();
}

} // namespace ostrel
