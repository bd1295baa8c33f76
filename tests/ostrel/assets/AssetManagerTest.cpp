#include "ostrel/assets/AssetManager.h"
#include "ostrel/assets/AssetAgingCacheManager.h"
#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/service/ActivityFlags.h"
#include "ostrel/util/FileHooks.h"
#include "support/TempDir.h"

#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using brimvale::test::TempDir;
using brimvale::test::writeFile;

namespace fs = std::filesystem;

namespace {

// Holds every request until the test answers it.
class GatedHttpClient : public ostrel::IHttpClient {
public:
    struct Call {
        ostrel::HttpRequest request;
        Callback callback;
    };
    std::vector<std::string> seen;
    std::vector<Call> waiting;
    size_t mostInFlight = 0;

    using ostrel::IHttpClient::request;

    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        seen.push_back(request.getUrl());
        waiting.push_back({ request, std::move(callback) });
        mostInFlight = std::max(mostInFlight, waiting.size());
        return ostrel::Petition();
    }
    // Answers the oldest waiting request.
    void answer(uint16_t status, const std::string& body)
    {
        ASSERT_FALSE(waiting.empty());
        Call call = std::move(waiting.front());
        waiting.erase(waiting.begin());
        ostrel::HttpResponse response(status);
        response.setBody(ostrel::Data(body));
        ostrel::Petition petition;
        call.callback(response, petition);
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse&) override { }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }
};

// Puts back the process-wide file hooks and the engine's search paths that a set-up
// installs, so that every test starts from what a fresh program has.
void resetFileHooks()
{
    ostrel::setBundleIndex(nullptr);
    ostrel::setFileLookupCache(nullptr);
    kiln::FileUtils::getInstance()->setReadHook(nullptr);
}

class AssetManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFileHooks();
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        manager->setup(
            client, 2, 5, mainDispatcher, workDispatcher,
            [this](int status, const std::string& address) { observed.emplace_back(status, address); }, "",
            folder.file("assets"));
    }
    void TearDown() override
    {
        manager.reset();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        resetFileHooks();
        ostrel::clearActivityFlag(ostrel::ActivityFlag::AssetDownloads);
    }

    ostrel::Petition fetch(const std::string& address, int priority = 0, bool force = false)
    {
        return manager->download(
            address, [this](ostrel::Petition&, const std::string& path) { results.push_back("ok " + path); },
            [this, address](ostrel::Petition&) { results.push_back("failed " + address); }, priority, force,
            false);
    }
    std::string local(const std::string& name) const { return manager->localPathOf(name); }

    TempDir folder;
    std::shared_ptr<GatedHttpClient> client = std::make_shared<GatedHttpClient>();
    std::shared_ptr<ostrel::Dispatcher> mainDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<ostrel::Dispatcher> workDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<ostrel::AssetManager> manager = std::make_shared<ostrel::AssetManager>();
    std::vector<std::pair<int, std::string>> observed;
    std::vector<std::string> results;
    std::vector<std::string> searchPaths;
};

} // namespace

TEST_F(AssetManager, PriorityAndParallelism)
{
    manager->pause();
    fetch("http://127.0.0.1/a/first.png", 5);
    fetch("http://127.0.0.1/a/second.png", 5);
    fetch("http://127.0.0.1/a/urgent.png", 9);
    workDispatcher->update();
    EXPECT_TRUE(client->seen.empty());

    manager->resume();
    workDispatcher->update();
    EXPECT_EQ(client->seen,
        (std::vector<std::string> { "http://127.0.0.1/a/urgent.png", "http://127.0.0.1/a/second.png" }));
    client->answer(200, "U");
    workDispatcher->update();
    EXPECT_EQ(client->seen.back(), "http://127.0.0.1/a/first.png");
    client->answer(200, "S");
    client->answer(200, "F");
    workDispatcher->update();
    EXPECT_EQ(client->mostInFlight, 2u);
    EXPECT_EQ(results,
        (std::vector<std::string> {
            "ok " + local("urgent.png"), "ok " + local("second.png"), "ok " + local("first.png") }));
    EXPECT_EQ(brimvale::test::readFile(local("first.png")), "F");
    EXPECT_EQ(manager->runningCount(), 0u);
}

TEST_F(AssetManager, PresentFilesAnswerAtOnceUnlessForced)
{
    writeFile(local("dragon.png"), "old");
    fetch("http://127.0.0.1/x/dragon.png");
    EXPECT_EQ(results, std::vector<std::string> { "ok " + local("dragon.png") });
    EXPECT_TRUE(client->seen.empty());

    fetch("http://127.0.0.1/x/dragon.png", 0, true);
    EXPECT_FALSE(fs::exists(local("dragon.png")));
    workDispatcher->update();
    ASSERT_EQ(client->seen.size(), 1u);
    client->answer(200, "new");
    EXPECT_EQ(brimvale::test::readFile(local("dragon.png")), "new");
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(AssetManager, RetriesThenFailsAndReportsEachAddressOnce)
{
    const std::string address = "http://127.0.0.1/x/broken.png";
    for (int round = 0; round < 2; ++round) {
        fetch(address);
        for (int attempt = 0; attempt < 5; ++attempt) {
            workDispatcher->update();
            client->answer(500, "");
        }
    }
    EXPECT_EQ(client->seen.size(), 10u);
    EXPECT_EQ(results, (std::vector<std::string> { "failed " + address, "failed " + address }));
    EXPECT_EQ(observed, (std::vector<std::pair<int, std::string>> { { 500, address } }));

    // Unreachable-server answers are never reported.
    for (uint16_t status : { 408, 475, 477, 503 }) {
        fetch("http://127.0.0.1/y/" + std::to_string(status) + ".png");
        for (int attempt = 0; attempt < 5; ++attempt) {
            workDispatcher->update();
            client->answer(status, "");
        }
    }
    EXPECT_EQ(observed.size(), 1u);
    EXPECT_EQ(results.size(), 6u);
}

TEST_F(AssetManager, AddressesWithoutAFileNameFailWithoutARequest)
{
    for (const char* address : { "", "http://127.0.0.1/a/..", "http://127.0.0.1/a/.", "http://127.0.0.1/a/" })
        fetch(address);
    workDispatcher->update();
    EXPECT_TRUE(client->seen.empty());
    EXPECT_EQ(results.size(), 4u);

    EXPECT_EQ(ostrel::AssetManager::fileNameOf("http://h/p/file.zip?v=2#top"), "file.zip");
    EXPECT_EQ(ostrel::AssetManager::fileNameOf("http://h/p/..%2F..%2Fx"), "..%2F..%2Fx");
    fetch("http://127.0.0.1/p/pack.png?v=2#frag");
    workDispatcher->update();
    client->answer(200, "P");
    EXPECT_TRUE(fs::exists(local("pack.png")));
}

namespace {

// A real archive written with minizip's writer.
std::string makeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info {};
        EXPECT_EQ(
            zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
            ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return brimvale::test::readFile(path);
}

} // namespace

TEST(BundleRegistry, MountsVerifiedBundlesAndReadsEntries)
{
    TempDir dir;
    ostrel::BundleRegistry registry;
    const std::string good = dir.file("good.zip");
    const std::string payload(10000, 'q');
    makeZip(good, { { "dragons/red.png", payload }, { "ui/icon.png", "icon" } });
    EXPECT_EQ(registry.mount(good), ostrel::BundleRegistry::Mounted);
    EXPECT_EQ(registry.mount(good), ostrel::BundleRegistry::Mounted);
    EXPECT_TRUE(registry.containsEntry("ui/icon.png"));
    EXPECT_EQ(registry.readEntry("dragons/red.png"), payload);
    EXPECT_EQ(registry.entriesOf(good), (std::vector<std::string> { "dragons/red.png", "ui/icon.png" }));
    EXPECT_EQ(registry.readEntry("missing.png"), std::nullopt);

    // A flipped byte in the compressed data fails the CRC; a cut copy cannot be listed.
    std::string bytes = brimvale::test::readFile(good);
    const std::string corrupt = dir.file("corrupt.zip");
    bytes[60] = static_cast<char>(bytes[60] ^ 0x55);
    writeFile(corrupt, bytes);
    EXPECT_EQ(registry.mount(corrupt), ostrel::BundleRegistry::Broken);
    const std::string cut = dir.file("cut.zip");
    writeFile(cut, brimvale::test::readFile(good).substr(0, 100));
    EXPECT_EQ(registry.mount(cut), ostrel::BundleRegistry::Broken);
    EXPECT_EQ(registry.mount(dir.file("plain.png")), ostrel::BundleRegistry::NotABundle);

    registry.unmount(good);
    EXPECT_FALSE(registry.containsEntry("ui/icon.png"));
    EXPECT_FALSE(registry.isMounted(good));
}

TEST_F(AssetManager, BrokenBundlesAreDeletedAndFetchedAgain)
{
    TempDir source;
    const std::string good = makeZip(source.path() / "pack.zip", { { "a.txt", std::string(5000, 'a') } });
    std::string broken = good;
    broken[50] = static_cast<char>(broken[50] ^ 0x55);

    // A broken file already present is not used: it is deleted and downloaded.
    writeFile(local("pack.zip"), broken);
    fetch("http://127.0.0.1/b/pack.zip");
    EXPECT_FALSE(fs::exists(local("pack.zip")));
    workDispatcher->update();
    // A broken download is deleted and counts as a failed attempt.
    client->answer(200, broken);
    EXPECT_FALSE(fs::exists(local("pack.zip")));
    workDispatcher->update();
    client->answer(200, good);
    EXPECT_EQ(results, std::vector<std::string> { "ok " + local("pack.zip") });
    EXPECT_EQ(client->seen.size(), 2u);
    // Mounted: the engine reads the entry like any file.
    EXPECT_TRUE(ostrel::BundleRegistry::instance()->isMounted(local("pack.zip")));
    EXPECT_TRUE(kiln::FileUtils::getInstance()->getStringFromFile("a.txt") == std::string(5000, 'a'));
    EXPECT_TRUE(manager->removeAsset(local("pack.zip")));
    EXPECT_EQ(kiln::FileUtils::getInstance()->getStringFromFile("a.txt"), "");
}

TEST_F(AssetManager, InstalledFilesAndLocalAddressesNeedNoDownload)
{
    TempDir installed;
    writeFile(installed.path() / "castle.png", "installed");
    kiln::FileUtils::getInstance()->addSearchPath(installed.path().string());
    const std::string elsewhere = folder.file("other/map.json");
    writeFile(elsewhere, "{}");

    fetch("http://127.0.0.1/x/castle.png");
    fetch(elsewhere);
    workDispatcher->update();
    EXPECT_TRUE(client->seen.empty());
    EXPECT_EQ(
        results, (std::vector<std::string> { "ok " + installed.file("castle.png"), "ok " + elsewhere }));

    // Forcing fetches a fresh copy into the data folder and leaves the installed file.
    fetch("http://127.0.0.1/x/castle.png", 0, true);
    workDispatcher->update();
    ASSERT_EQ(client->seen.size(), 1u);
    client->answer(200, "fresh");
    EXPECT_EQ(results.back(), "ok " + local("castle.png"));
    EXPECT_EQ(brimvale::test::readFile(installed.file("castle.png")), "installed");

    // A local address answers even when forced; a broken bundle outside the data folder
    // is not used, and not deleted either.
    fetch(elsewhere, 0, true);
    EXPECT_EQ(results.back(), "ok " + elsewhere);
    const std::string brokenLocal = folder.file("other/pack.zip");
    writeFile(brokenLocal, "not an archive");
    fetch(brokenLocal);
    workDispatcher->update();
    ASSERT_EQ(client->seen.size(), 2u);
    EXPECT_EQ(client->seen.back(), brokenLocal) << "asked for over the network instead";
    EXPECT_TRUE(fs::exists(brokenLocal));
}

TEST_F(AssetManager, ActivityFlagFollowsRunningDownloads)
{
    using ostrel::ActivityFlag::AssetDownloads;
    ostrel::clearActivityFlag(AssetDownloads);
    fetch("http://127.0.0.1/f/one.png");
    fetch("http://127.0.0.1/f/two.png");
    workDispatcher->update();
    EXPECT_TRUE(ostrel::hasActivityFlag(AssetDownloads));
    client->answer(200, "1");
    EXPECT_TRUE(ostrel::hasActivityFlag(AssetDownloads)) << "one download still runs";
    client->answer(200, "2");
    EXPECT_FALSE(ostrel::hasActivityFlag(AssetDownloads));

    fetch("http://127.0.0.1/f/three.png");
    workDispatcher->update();
    EXPECT_TRUE(ostrel::hasActivityFlag(AssetDownloads));
    manager->cancelAll();
    EXPECT_FALSE(ostrel::hasActivityFlag(AssetDownloads));
}

TEST_F(AssetManager, ShutdownStopsTheServicesItHolds)
{
    auto cache = std::make_shared<ostrel::AssetAgingCacheManager>(
        nullptr, nullptr, std::vector<std::string> { folder.file("assets") }, [] { return int64_t { 1 }; },
        std::vector<std::string> { folder.path().string() });
    manager->setAgingCache(cache);
    fetch("http://127.0.0.1/s/late.png");
    workDispatcher->update();
    ASSERT_EQ(client->waiting.size(), 1u);
    EXPECT_TRUE(ostrel::hasActivityFlag(ostrel::ActivityFlag::AssetDownloads));

    manager->shutdown();
    EXPECT_TRUE(client->isShutdown());
    EXPECT_TRUE(cache->isShutdown());
    EXPECT_FALSE(ostrel::hasActivityFlag(ostrel::ActivityFlag::AssetDownloads));
    // An answer arriving afterwards completes nothing, and new requests answer at once.
    client->answer(200, "late");
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(
        manager->download("http://127.0.0.1/s/next.png", nullptr, nullptr, 0, false, false).isPending());
    workDispatcher->update();
    EXPECT_TRUE(client->waiting.empty());
}

namespace {

std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

} // namespace

// A real write failure: the child process may write at most 1,000 bytes per file, and each
// answer is 5,000 bytes, so every write is cut short by the system.
TEST_F(AssetManager, CutWritesCountAsFailedAttemptsAndLeaveNothing)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit { 1000, 1000 };
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string address = "http://127.0.0.1/w/big.png";
        fetch(address);
        int requests = 0;
        for (int round = 0; round < 8; ++round) {
            workDispatcher->update();
            if (client->waiting.empty())
                break;
            ++requests;
            client->answer(200, std::string(5000, 'b'));
        }
        std::string report = std::to_string(requests) + "|";
        for (const auto& result : results)
            report += result + ";";
        report += "|";
        for (const auto& name : folderNames(folder.file("assets")))
            report += name + ";";
        report += "|" + std::to_string(observed.size());
        (void)!write(out[1], report.data(), report.size());
        close(out[1]);
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Five attempts, one failure callback, no file (final or temporary) and one report.
    EXPECT_EQ(report, "5|failed http://127.0.0.1/w/big.png;||1");
}

TEST_F(AssetManager, AvailableFilesAreTouchedInTheAgingCache)
{
    int64_t now = 100;
    auto cache = std::make_shared<ostrel::AssetAgingCacheManager>(
        nullptr, nullptr, std::vector<std::string> { folder.file("assets") }, [&now] { return now; },
        std::vector<std::string> { folder.path().string() });
    ostrel::AssetAgingCacheManager::Configuration configuration;
    configuration.enabled = true;
    cache->configure(configuration);
    manager->setAgingCache(cache);
    writeFile(local("island.png"), "x");
    now = 700;
    fetch("http://127.0.0.1/x/island.png");
    EXPECT_EQ(cache->getLastUse().at("island.png"), 700);
}
