// The client's start before any window: a second client exits at once, and the first
// argument becomes the stored resource root, a link argument the app source.
#include "app/EntryPoint.h"
#include "app/SingleInstanceLock.h"
#include "ostrel/appsource/AppSource.h"
#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/storage/IAttrStorage.h"
#include "ostrel/util/AttrString.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using brimvale::SingleInstanceLock;

std::string storedResourceRoot()
{
    ostrel::AttrString value("");
    if (!ostrel::getDesktopSettings()->load(ostrel::DesktopSettingsKeys::resourceRootPath(), value))
        return "<none>";
    return value.value;
}

TEST(SingleInstance, SecondInstanceExitsWithOneAndChangesNothing)
{
    brimvale::test::TempDir dir;
    const std::string path = dir.path().string() + "/client.lock";
    SingleInstanceLock first(path);
    ASSERT_TRUE(first.acquire());

    SingleInstanceLock other(path);
    EXPECT_FALSE(other.acquire());
    const std::string before = storedResourceRoot(); // other tests of this program may have stored one

    std::string program = "brimvale";
    std::string root = "/second/instance";
    std::vector<char*> argv { program.data(), root.data(), nullptr };
    EXPECT_EQ(brimvale::runClient(2, argv.data(), path), 1);
    EXPECT_EQ(storedResourceRoot(), before) << "a refused client must not touch the settings";
}

TEST(SingleInstance, LockIsFreeAgainOnceReleased)
{
    brimvale::test::TempDir dir;
    const std::string path = dir.path().string() + "/client.lock";
    {
        SingleInstanceLock first(path);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstanceLock next(path);
    EXPECT_TRUE(next.acquire());
    EXPECT_EQ(SingleInstanceLock::defaultPath().rfind("Corvane.Brimvale.WindowsPlatform"),
        SingleInstanceLock::defaultPath().find("Corvane.Brimvale.WindowsPlatform"));
}

TEST(CommandLine, FirstArgumentBecomesResourceRootWithOneTrailingSlash)
{
    struct Case {
        std::string arg;
        std::string stored;
    };
    for (const Case& c :
        std::vector<Case> { { "/data/res", "/data/res/" }, { "/data/res/", "/data/res/" } }) {
        std::string program = "brimvale";
        std::string arg = c.arg;
        std::string extra = "ignored";
        std::vector<char*> argv { program.data(), arg.data(), extra.data(), nullptr };
        brimvale::applyCommandLine(3, argv.data());
        EXPECT_EQ(storedResourceRoot(), c.stored) << c.arg;
        EXPECT_EQ(ostrel::getResourceRootPath(), c.stored) << c.arg;
    }

    std::string program = "brimvale";
    std::vector<char*> argv { program.data(), nullptr };
    brimvale::applyCommandLine(1, argv.data());
    EXPECT_EQ(storedResourceRoot(), "/data/res/") << "no argument leaves the stored root alone";
}

TEST(CommandLine, LinkArgumentBecomesTheAppSource)
{
    std::string program = "brimvale";
    std::string link = "brimvale://gift?id=7";
    std::string root = "/data/other";
    std::string second = "https://example.org/";
    std::vector<char*> argv { program.data(), link.data(), root.data(), second.data(), nullptr };
    brimvale::applyCommandLine(4, argv.data());
    EXPECT_EQ(ostrel::AppSource::current().getUrl(), "brimvale://gift?id=7");
    EXPECT_EQ(storedResourceRoot(), "/data/other/");
    ostrel::AppSource::current().setUrl("");
}

} // namespace
