#include "ostrel/platform/DeploymentKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void writeKey(const std::filesystem::path& path, const std::string& text, mode_t mode)
{
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

// Keys come from a private file under the config folder; a file others may read, or
// one that is not hex, is refused, and no error text ever carries key bytes.
TEST(DeploymentKey, FileRulesTable)
{
    brimvale::test::TempDir dir;
    const std::string folder = dir.path().string();
    struct Row {
        const char* name;
        const char* text;
        mode_t mode;
        bool ok;
        std::string key;
        const char* errorPart;
    };
    const Row rows[] = {
        { "game", "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b\n", 0600, true, std::string(20, '\x0b'), "" },
        { "bootstrap", "4a656665", 0400, true, "Jefe", "" },
        { "shared", "4a656665", 0644, false, "", "read by others" },
        { "group", "4a656665", 0640, false, "", "read by others" },
        { "notHex", "Jefe-in-clear", 0600, false, "", "hex" },
        { "empty", "", 0600, false, "", "hex" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeKey(dir.path() / row.name, row.text, row.mode);
        std::string key = "stale";
        std::string error;
        EXPECT_EQ(ostrel::DeploymentKey::read(row.name, key, error, folder), row.ok);
        EXPECT_EQ(key, row.key);
        if (!row.ok) {
            EXPECT_NE(error.find(row.errorPart), std::string::npos) << error;
            if (row.text[0] != '\0') {
                EXPECT_EQ(error.find(row.text), std::string::npos) << error;
            }
        }
    }

    std::string key;
    std::string error;
    EXPECT_FALSE(ostrel::DeploymentKey::read("missing", key, error, folder));
    EXPECT_NE(error.find("no key missing"), std::string::npos) << error;
    EXPECT_FALSE(ostrel::DeploymentKey::read("../game", key, error, folder));
    std::filesystem::create_symlink(dir.path() / "game", dir.path() / "linked");
    EXPECT_FALSE(ostrel::DeploymentKey::read("linked", key, error, folder));
}

} // namespace
