// The harness itself: tests must never touch the real user's files.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Harness, HomeAndXdgFoldersArePrivate)
{
    const std::string tmp = std::filesystem::temp_directory_path().string();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(std::string(value).rfind(tmp, 0), 0u) << name << "=" << value;
    }
}

TEST(Harness, TempDirIsRemovedWithItsContent)
{
    std::filesystem::path kept;
    {
        brimvale::test::TempDir dir;
        kept = dir.path();
        brimvale::test::writeFile(dir.path() / "a" / "b.txt", "x");
        EXPECT_EQ(brimvale::test::readFile(dir.path() / "a" / "b.txt"), "x");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
