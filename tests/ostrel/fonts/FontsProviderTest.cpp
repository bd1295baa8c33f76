// Font discovery in the resources' fonts folder.
#include "ostrel/fonts/CustomFontsProvider.h"
#include "ostrel/fonts/EmptyFontsProvider.h"
#include "ostrel/fonts/FontsManager.h"
#include "ostrel/platform/DesktopSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace ostrel;
using brimvale::test::TempDir;
using brimvale::test::writeFile;

TEST(FontsProvider, OnlyLowerCaseTtfAndOtfFilesCount)
{
    TempDir root;
    const auto fonts = root.path() / "common" / "Fonts";
    for (const char* name :
        { "Dragon.ttf", "Sky.Serif.otf", "Upper.TTF", "Mixed.Otf", "notes.txt", "Backup.ttf.bak", "ttf" })
        writeFile(fonts / name, "font");
    std::filesystem::create_directories(fonts / "Folder.ttf");
    writeFile(fonts / "nested" / "Deep.ttf", "font");

    const std::string base = root.path().string() + "/";
    CustomFontsProvider provider("common/Fonts/", base);
    EXPECT_EQ(provider.fontNames(), (std::vector<std::string> { "Dragon", "Sky.Serif" }));
    EXPECT_TRUE(provider.hasFont("Dragon"));
    EXPECT_FALSE(provider.hasFont("Upper"));
    EXPECT_EQ(provider.fontPath("Dragon"), base + "common/Fonts/Dragon.ttf");
    EXPECT_EQ(provider.fontPath("Sky.Serif"), base + "common/Fonts/Sky.Serif.otf");
    EXPECT_EQ(provider.fontPath("Deep"), "");
    EXPECT_EQ(provider.fontPath("Nope"), "");

    EmptyFontsProvider empty;
    EXPECT_TRUE(empty.fontNames().empty());
    EXPECT_FALSE(empty.hasFont("Dragon"));
    EXPECT_EQ(empty.fontPath("Dragon"), "");
}

TEST(FontsProvider, MissingFolderGivesNoFonts)
{
    TempDir root;
    CustomFontsProvider provider("common/Fonts", root.path().string() + "/");
    EXPECT_TRUE(provider.fontNames().empty());
}

TEST(FontsProvider, ManagerScansUnderTheStoredResourceRoot)
{
    TempDir root;
    writeFile(root.path() / "common" / "Fonts" / "Title.otf", "font");
    setResourceRootPath(root.path().string());
    FontsManager manager;
    EXPECT_EQ(manager.getCustomProvider(), nullptr);
    manager.setProviders("common/Fonts");
    ASSERT_NE(manager.getCustomProvider(), nullptr);
    EXPECT_EQ(manager.getCustomProvider()->fontNames(), std::vector<std::string> { "Title" });
    EXPECT_EQ(
        manager.getCustomProvider()->fontPath("Title"), root.path().string() + "/common/Fonts/Title.otf");
    EXPECT_FALSE(manager.getEmptyProvider()->hasFont("Title"));
    setResourceRootPath("");
}

} // namespace
