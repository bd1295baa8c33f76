#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/platform/IAppInfo.h"
#include "support/TempDir.h"

#include "http/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using brimvale::test::readFile;
using brimvale::test::TempDir;
using brimvale::test::writeFile;
using Localization = ostrel::CorvaneLocalization;
using ostrel::LocalizationTable;

namespace fs = std::filesystem;

namespace {

class FakeAppInfo : public ostrel::IAppInfo {
public:
    std::string language = "en";
    std::string country = "US";
    std::string getSeedId() const override { return ""; }
    std::string getAppId() const override { return ""; }
    std::string getVersion() const override { return ""; }
    std::string getShortVersion() const override { return ""; }
    std::string getVersionCode() const override { return ""; }
    std::string getLanguage() const override { return language; }
    std::string getCountry() const override { return country; }
    std::string getInternalName() const override { return ""; }
};

// Answers every request at once from the next queued answer (200 with no body when the
// queue is empty) and keeps the requests it saw.
class TableHttpClient : public ostrel::IHttpClient {
public:
    std::vector<ostrel::HttpRequest> seen;
    std::vector<ostrel::HttpResponse> answers;

    using ostrel::IHttpClient::request;

    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        seen.push_back(request);
        ostrel::HttpResponse response(304);
        if (!answers.empty()) {
            response = answers.front();
            answers.erase(answers.begin());
        }
        ostrel::Petition petition;
        callback(response, petition);
        petition.finish();
        return petition;
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse&) override { }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }
};

ostrel::HttpResponse answer(uint16_t status, const std::string& etag, const std::string& body)
{
    ostrel::HttpResponse response(status);
    if (!etag.empty())
        response.addHeader("ETag", etag);
    response.setBody(ostrel::Data(body));
    return response;
}

ostrel::LocalizationConfig gameConfig()
{
    ostrel::LocalizationConfig config;
    config.projectId = "bv";
    config.environments["LOC_ENV_PROD"] = { "prod", "test-key", "", false };
    config.environmentId = "LOC_ENV_PROD";
    config.platform = "ios";
    config.installedDirectory = "common/localitzations/";
    config.languageFallbacks = { { "en", "en" }, { "es", "es" }, { "es-MX", "es" }, { "zh-TW", "zh-t" },
        { "zh", "zh" }, { "pt", "pt" } };
    config.downloadAddress
        = "http://127.0.0.1:1/deploy/<PROJ>/<PLAT>/<ENV>/<PROJ>_<PLAT>_<LANG>_<ENV>_<KEY>.json";
    return config;
}

class CorvaneLocalization : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationTable::defaultInstance().clear();
        Localization::setCurrentLanguage("en");
        service = std::make_shared<Localization>(gameConfig());
        installed = temp.path() / "installed";
        service->setInstalledFileLocator([this](const std::string& name) {
            const fs::path path = installed / name;
            return fs::exists(path) ? path.string() : std::string();
        });
        service->setup(client, mainDispatcher, workDispatcher, appInfo, 1, temp.file("localization"));
        loaded = Localization::localizationsLoaded.connect([this] { ++loadedCount; });
    }
    void TearDown() override
    {
        service.reset();
        LocalizationTable::defaultInstance().clear();
        Localization::setCurrentLanguage("en");
    }

    // Runs the load task on the work dispatcher, then the apply tasks on the main one.
    void runLoad()
    {
        service->load();
        workDispatcher->update();
        mainDispatcher->update();
    }
    std::vector<std::string> cachedFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(service->getDirectory()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string text(const std::string& key) { return LocalizationTable::defaultInstance().lookup(key, ""); }

    TempDir temp;
    fs::path installed;
    std::shared_ptr<TableHttpClient> client = std::make_shared<TableHttpClient>();
    std::shared_ptr<ostrel::Dispatcher> mainDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<ostrel::Dispatcher> workDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<FakeAppInfo> appInfo = std::make_shared<FakeAppInfo>();
    std::shared_ptr<Localization> service;
    ostrel::ScopedSignalConnection loaded;
    int loadedCount = 0;
};

} // namespace

TEST_F(CorvaneLocalization, ChoosesLanguageFromTheDeviceLocale)
{
    struct Case {
        const char* language;
        const char* region;
        const char* expected;
    };
    for (const Case& c : { Case { "zh", "TW", "zh-t" }, Case { "es", "AR", "es" }, Case { "nl", "NL", "en" },
             Case { "pt", "BR", "pt" } }) {
        Localization::setCurrentLanguage("en");
        appInfo->language = c.language;
        appInfo->country = c.region;
        service->chooseLanguage();
        EXPECT_EQ(Localization::getLanguage(), c.expected) << c.language << "-" << c.region;
    }

    Localization::setCurrentLanguage("en");
    service->setLanguage("es-MX");
    service->updateCachePrefix();
    const std::string prefix = service->getCachePrefix();
    EXPECT_EQ(prefix.substr(prefix.size() - 41), "localization/bv_localization_ios_es_prod_");
    service->setLanguage("xx");
    EXPECT_EQ(Localization::getLanguage(), "es");
    EXPECT_EQ(
        service->downloadAddress(), "http://127.0.0.1:1/deploy/bv/ios/prod/bv_ios_es_prod_test-key.json");
}

TEST_F(CorvaneLocalization, AppliesTheInstalledFileOnTheMainThread)
{
    writeFile(installed / "common/localitzations/en.json",
        "{\"main\":{\"tid_a\":\"Line\\\\nTwo %@\",\"\xEF\xBB\xBFtid_b\":\"B\"},\"more\":{\"tid_c\":\"C\"}}");
    service->load();
    workDispatcher->update();
    // Parsed on the work dispatcher, but the table is untouched until the main one runs.
    EXPECT_TRUE(LocalizationTable::defaultInstance().isEmpty(""));
    EXPECT_EQ(loadedCount, 0);
    mainDispatcher->update();
    EXPECT_EQ(loadedCount, 1);
    EXPECT_EQ(text("tid_a"), "Line\nTwo %s");
    EXPECT_EQ(text("tid_b"), "B");
    EXPECT_EQ(text("tid_c"), "C");
}

TEST_F(CorvaneLocalization, EtagCycle)
{
    writeFile(installed / "common/localitzations/en.json", "{\"m\":{\"tid_a\":\"installed\"}}");
    client->answers.push_back(answer(200, "W/\"tag1\"", "{\"m\":{\"tid_a\":\"weak one\"}}"));
    runLoad();
    ASSERT_EQ(client->seen.size(), 1u);
    EXPECT_FALSE(client->seen[0].hasHeader("If-None-Match"));
    const std::string weakName = "bv_localization_ios_en_prod_weak_tag1.json";
    EXPECT_EQ(cachedFiles(), std::vector<std::string> { weakName });
    EXPECT_EQ(text("tid_a"), "weak one");
    EXPECT_EQ(service->cachedEntityTag(), "tag1");
    EXPECT_FALSE(service->isCachedEntityTagStrong());

    // 304: the cached file stays and is what the load applies.
    client->answers.push_back(ostrel::HttpResponse(304));
    runLoad();
    ASSERT_EQ(client->seen.size(), 2u);
    EXPECT_EQ(client->seen[1].getHeader("If-None-Match"), "W/\"tag1\"");
    EXPECT_EQ(cachedFiles(), std::vector<std::string> { weakName });

    // A new strong tag replaces the weak file.
    client->answers.push_back(answer(200, "\"tag2\"", "{\"m\":{\"tid_a\":\"strong\"}}"));
    runLoad();
    EXPECT_EQ(cachedFiles(), std::vector<std::string> { "bv_localization_ios_en_prod_tag2.json" });
    EXPECT_EQ(text("tid_a"), "strong");
    EXPECT_TRUE(service->isCachedEntityTagStrong());
    client->answers.push_back(ostrel::HttpResponse(304));
    runLoad();
    EXPECT_EQ(client->seen.back().getHeader("If-None-Match"), "\"tag2\"");
}

TEST_F(CorvaneLocalization, HostileEtagStaysInsideTheFolder)
{
    client->answers.push_back(answer(200, "\"../../e_v.il/x\"", "{\"m\":{\"tid_a\":\"x\"}}"));
    runLoad();
    EXPECT_EQ(cachedFiles(), std::vector<std::string> { "bv_localization_ios_en_prod_evilx.json" });
    EXPECT_EQ(service->cachedEntityTag(), "evilx");
    EXPECT_EQ(text("tid_a"), "x");
}

TEST_F(CorvaneLocalization, BadFilesAreDroppedAndCounted)
{
    // A bad installed file: nothing applied, nothing deleted, no retry.
    writeFile(installed / "common/localitzations/en.json", "{\"m\": [1, 2]}");
    runLoad();
    EXPECT_EQ(loadedCount, 0);
    // The download was unconditional and its 304 (with no cached file) changed nothing.
    ASSERT_EQ(client->seen.size(), 1u);
    EXPECT_FALSE(client->seen[0].hasHeader("If-None-Match"));
    EXPECT_EQ(cachedFiles(), std::vector<std::string> {});
    EXPECT_TRUE(fs::exists(installed / "common/localitzations/en.json"));

    // A corrupt cached file is deleted and counted; after more than two failures an
    // empty document is applied so the game can go on.
    service->updateCachePrefix();
    for (int round = 1; round <= 4; ++round) {
        writeFile(service->getCachePrefix() + "v" + std::to_string(round) + ".json", "not json");
        service->load();
        workDispatcher->update();
        mainDispatcher->update();
        EXPECT_EQ(cachedFiles(), std::vector<std::string> {}) << round;
    }
    EXPECT_EQ(service->getFailedLoads(), 3);
    EXPECT_EQ(loadedCount, 1);
    EXPECT_TRUE(LocalizationTable::defaultInstance().isEmpty(""));
}

TEST_F(CorvaneLocalization, ABadFileFromTheServerIsFetchedABoundedNumberOfTimes)
{
    // The server always sends the same unusable body under an entity tag, so each deleted
    // copy would be fetched again without one.
    brimvale::standin::LoopbackHttpServer server;
    server.handle("GET", "/deploy/.*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("ETag", "\"bad1\"");
        response.set_content("not json", "application/json");
    });
    ASSERT_TRUE(server.start());
    ostrel::LocalizationConfig config = gameConfig();
    config.downloadAddress = server.url("/deploy/<PROJ>_<PLAT>_<LANG>.json");
    auto http = std::make_shared<ostrel::CurlHttpClient>("LocalizationTestHttpClient");
    auto live = std::make_shared<Localization>(config);
    live->setInstalledFileLocator([](const std::string&) { return std::string(); });
    live->setup(http, mainDispatcher, workDispatcher, appInfo, 1, temp.file("live"));

    // The answers arrive on the client's thread: run both dispatchers until the loading
    // gives up, then a while longer, so that a request that should not be made shows.
    const auto pump = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            workDispatcher->update();
            mainDispatcher->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto settle = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        pump([&] { return std::chrono::steady_clock::now() >= until; });
    };

    live->load();
    ASSERT_TRUE(pump([&] { return loadedCount == 1; }));
    settle();
    // The first answer and two retries fail; the fourth failure gives up.
    const std::vector<brimvale::standin::RecordedRequest> first = server.requests();
    ASSERT_EQ(first.size(), 4u);
    for (const auto& request : first) {
        EXPECT_EQ(request.path, "/deploy/bv_ios_en.json");
        EXPECT_EQ(request.header("If-None-Match"), "");
    }
    EXPECT_EQ(live->getFailedLoads(), 3);
    EXPECT_EQ(loadedCount, 1) << "the empty document is applied once";
    EXPECT_TRUE(LocalizationTable::defaultInstance().isEmpty(""));

    // The next load asks once more and gives up again.
    live->load();
    ASSERT_TRUE(pump([&] { return loadedCount == 2; }));
    settle();
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_EQ(loadedCount, 2);
    http->shutdown();
    live.reset();
}
