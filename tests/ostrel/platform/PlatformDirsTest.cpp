// The application folders: XDG rules, fallbacks when variables are unset, and the real
// folders of this (private-HOME) test process.
#include "ostrel/platform/PlatformDirInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using namespace ostrel;

EnvLookup envOf(std::map<std::string, std::string> values)
{
    return [values](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(PlatformInfo, DirectoryRulesTable)
{
    const AppPublisherInfo publisher;
    DirPaths paths = computeDirPaths(envOf({ { "HOME", "/home/ana" }, { "XDG_CACHE_HOME", "/var/cache/ana" },
                                         { "XDG_CONFIG_HOME", "/etc/ana/" }, { "TMPDIR", "/scratch" },
                                         { "XDG_DOCUMENTS_DIR", "/data/docs" } }),
        "/opt/brimvale/bin", publisher);
    EXPECT_EQ(paths.documents, "/data/docs/Corvane/Global/");
    EXPECT_EQ(paths.resources, "/opt/brimvale/bin/resources/");
    EXPECT_EQ(paths.temp, "/scratch/Corvane/Global/");
    EXPECT_EQ(paths.cache, "/var/cache/ana/Corvane/Global/");
    EXPECT_EQ(paths.appData, "/etc/ana/Corvane/Global/");

    // Only HOME: the XDG defaults; relative XDG values are ignored.
    paths = computeDirPaths(
        envOf({ { "HOME", "/home/ana" }, { "XDG_CACHE_HOME", "rel/cache" } }), "/x", publisher);
    EXPECT_EQ(paths.documents, "/home/ana/Documents/Corvane/Global/");
    EXPECT_EQ(paths.temp, "/tmp/Corvane/Global/");
    EXPECT_EQ(paths.cache, "/home/ana/.cache/Corvane/Global/");
    EXPECT_EQ(paths.appData, "/home/ana/.config/Corvane/Global/");

    // Nothing set: the folders under HOME stay empty; temp and resources remain.
    paths = computeDirPaths(envOf({}), "/x", publisher);
    EXPECT_EQ(paths.documents, "");
    EXPECT_EQ(paths.cache, "");
    EXPECT_EQ(paths.appData, "");
    EXPECT_EQ(paths.temp, "/tmp/Corvane/Global/");
    EXPECT_EQ(computeDirPaths(envOf({}), "", publisher).resources, "");

    AppPublisherInfo other;
    other.companyName = "Acme";
    other.productName = "Game";
    EXPECT_EQ(computeDirPaths(envOf({ { "HOME", "/h" } }), "/x", other).cache, "/h/.cache/Acme/Game/");
}

TEST(PlatformInfo, DocumentsFolderFromUserDirsFile)
{
    brimvale::test::TempDir dir;
    const std::string config = dir.file("config");
    brimvale::test::writeFile(dir.path() / "config" / "user-dirs.dirs",
        "# written by "
        "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    const DirPaths paths = computeDirPaths(
        envOf({ { "HOME", "/home/ana" }, { "XDG_CONFIG_HOME", config } }), "/x", AppPublisherInfo {});
    EXPECT_EQ(paths.documents, "/home/ana/Dokumente/Corvane/Global/");
}

TEST(PlatformInfo, RealFoldersAreCreatedUnderThePrivateHome)
{
    const std::string home = std::getenv("HOME");
    PlatformDirInfo dirs;
    EXPECT_EQ(&getPlatformDirInfo().getCacheDir(), &dirs.getCacheDir()); // one set of kept paths
    for (const std::string* path : { &dirs.getDocumentsDir(), &dirs.getCacheDir(), &dirs.getAppDataDir() }) {
        EXPECT_EQ(path->rfind(home, 0), 0u) << *path;
        EXPECT_TRUE(path->ends_with("/Corvane/Global/")) << *path;
        EXPECT_TRUE(std::filesystem::is_directory(*path)) << *path;
    }
    EXPECT_TRUE(dirs.getTempDir().ends_with("/Corvane/Global/"));
    EXPECT_EQ(dirs.getResourcesDir(), executableDir() + "/resources/");
    EXPECT_EQ(appDataPath(), dirs.getAppDataDir());
    EXPECT_EQ(cachePath(), dirs.getCacheDir());
    EXPECT_EQ(getWritablePath(), dirs.getCacheDir());
    EXPECT_EQ(resourcesPath(), dirs.getResourcesDir());
    EXPECT_EQ(documentsPath(), dirs.getDocumentsDir());
    EXPECT_EQ(dirs.getAppDataDir(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Corvane/Global/");
}

} // namespace
