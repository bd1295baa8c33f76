#include "support/LoopbackHttpFixture.h"

#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/QualityStatsHttpClient.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/quality/CorvaneQualityStats.h"
#include "ostrel/quality/QualityStatsSender.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace ostrel;
using brimvale::standin::LoopbackHttpServer;

class QualityStats : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(LoopbackHttpServer& server) override
    {
        // Answers the status named by "s" with a 2 KiB body.
        server.handle("GET", "/measured", [](const httplib::Request& request, httplib::Response& response) {
            response.status = request.has_param("s") ? std::stoi(request.get_param_value("s")) : 200;
            response.set_content(std::string(2048, 'q'), "application/octet-stream");
        });
        server.handle("POST", "/mobile/quality_stats",
            [this, &server](const httplib::Request&, httplib::Response& response) {
                if (stallMs > 0)
                    server.sleepUnlessStopped(std::chrono::milliseconds(stallMs.exchange(0)));
                response.set_content("{}", "application/json");
            });
    }
    void SetUp() override
    {
        const std::string base = plainServer().baseUrl();
        hooks::baseUrl.install([base] { return base; });
        hooks::userId.install([] { return std::string("u42"); });
        hooks::sessionId.install([] { return std::string("s7"); });
    }
    void TearDown() override
    {
        hooks::baseUrl.uninstall();
        hooks::userId.uninstall();
        hooks::sessionId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    static HttpResponse get(IHttpClient& client, const std::string& url)
    {
        // Shared with the callback, which may still come after a failed wait.
        auto answer = std::make_shared<std::promise<HttpResponse>>();
        auto future = answer->get_future();
        client.request(HttpRequest(url, HttpRequest::GET),
            [answer](const HttpResponse& response, Petition&) { answer->set_value(response); });
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer from " << url;
            return HttpResponse(0);
        }
        return future.get();
    }

    std::vector<AttrDictionary> postedReports()
    {
        std::vector<AttrDictionary> reports;
        for (const auto& request : plainServer().requests()) {
            if (request.path != "/mobile/quality_stats")
                continue;
            AttrDictionary report;
            JsonAttrParser parser;
            EXPECT_TRUE(parser.parse(request.body, report));
            reports.push_back(std::move(report));
        }
        return reports;
    }

    bool waitForReports(size_t count)
    {
        for (int i = 0; i < 1000; ++i) {
            if (plainServer().countRequests("/mobile/quality_stats") >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::atomic<int> stallMs { 0 };
};

TEST_F(QualityStats, DecoratorSumsPerEndpointAndStatus)
{
    auto transport = std::make_shared<CurlHttpClient>("QualityStatsTestClient");
    QualityStatsHttpClient client(transport);
    get(client, plainServer().url("/measured?x=1"));
    get(client, plainServer().url("/measured?x=2"));
    EXPECT_EQ(get(client, plainServer().url("/measured?s=404")).getStatus(), 404);
    HttpResponse sync;
    client.requestSync(HttpRequest(plainServer().url("/measured?other=1"), HttpRequest::GET), sync);

    QualityHttpStats stats = client.copyStats();
    ASSERT_EQ(stats.size(), 1u) << "the query is not part of the key";
    const auto& [key, endpoint] = *stats.begin();
    EXPECT_EQ(key, "localhost/measured");
    ASSERT_EQ(endpoint.byStatus.size(), 2u);
    EXPECT_EQ(endpoint.byStatus.at(200).calls, 3u);
    EXPECT_EQ(endpoint.byStatus.at(404).calls, 1u);
    EXPECT_NEAR(endpoint.downloadedKiB, 8.0, 1e-9);
    for (const auto& [status, entry] : endpoint.byStatus) {
        EXPECT_GE(entry.waitTime, 0.0) << status;
        EXPECT_GT(entry.time, 0.0) << status;
    }

    AttrDictionary* section = BaseQualityStatsSender::buildHttpSection({ stats, stats });
    ASSERT_NE(section, nullptr);
    const AttrDictionary& entry = section->getDictionary("localhost/measured");
    EXPECT_EQ(entry.getValue("number_calls").toInt(), 8);
    EXPECT_EQ(entry.getDictionary("200").getValue("number_calls").toInt(), 6);
    EXPECT_NEAR(entry.getDictionary("200").getValue("avg_size").toDouble(), 2.0, 1e-9);
    EXPECT_NEAR(entry.getValue("amount_data_downloaded").toDouble(), 16.0, 1e-9);
    EXPECT_NEAR(section->getValue("total_data_downloaded").toDouble(), 16.0, 1e-9);
    delete section;
    EXPECT_EQ(BaseQualityStatsSender::buildHttpSection({}), nullptr);

    client.shutdown();
    EXPECT_EQ(client.request(HttpRequest(plainServer().url("/measured"), HttpRequest::GET), nullptr)
                  .getError()
                  .getMessage(),
        "Service shutdown");
    EXPECT_TRUE(transport->isShutdown());
}

TEST_F(QualityStats, Frames)
{
    QualityStatsSender sender;
    QualityStatsRecord record;
    AttrDictionary empty = sender.buildReport(record);
    EXPECT_FALSE(empty.contains("avg_frame")) << "no frames: no averages, never nan";
    EXPECT_FALSE(empty.contains("variance_frame"));
    EXPECT_FALSE(empty.contains("httpclient"));
    EXPECT_FALSE(empty.contains("time_to_map"));

    CorvaneQualityStats stats;
    stats.addFrame(0.016f);
    AttrDictionary one = sender.buildReport(stats.makeRecord());
    EXPECT_NEAR(one.getValue("avg_frame").toDouble(), 0.016, 1e-6);
    EXPECT_EQ(one.getValue("variance_frame").toDouble(), 0.0);
    stats.addFrame(0.032f);
    AttrDictionary two = sender.buildReport(stats.makeRecord());
    EXPECT_NEAR(two.getValue("avg_frame").toDouble(), 0.024, 1e-6);
    // The backend's measure: (0.032 - 0.024)^2 / 2.
    EXPECT_NEAR(two.getValue("variance_frame").toDouble(), 0.000032, 1e-8);
}

TEST_F(QualityStats, ReportShape)
{
    auto work = std::make_shared<ThreadDispatcher>("WorkDispatcher", 0.0, 3);
    auto transport = std::make_shared<CurlHttpClient>("QualityStatsTestClient");
    auto measured = std::make_shared<QualityStatsHttpClient>(transport);
    auto deviceInfo = std::make_shared<PlatformDeviceInfo>();
    auto stats = std::make_shared<CorvaneQualityStats>();
    auto sender = std::make_unique<QualityStatsSender>();
    sender->setup(deviceInfo, measured);
    stats->init(std::move(sender), nullptr, work);
    stats->addWatchedClient(measured);
    const std::string cacheDir = (tempDir().path() / "cache").string();
    std::filesystem::create_directories(cacheDir + "/deep");
    std::ofstream(cacheDir + "/deep/a.bin") << std::string(300, 'a');
    stats->setCacheDirectories({ cacheDir, (tempDir().path() / "missing").string() });
    get(*measured, plainServer().url("/measured"));
    applicationDidFinishLaunchingSignal.emit();
    gameStartedSignal.emit();
    stats->addFrame(0.02f);

    stallMs = 300;
    applicationDidEnterBackgroundSignal.emit();
    applicationDidEnterBackgroundSignal.emit(); // a report is running: ignored
    ASSERT_TRUE(waitForReports(1));
    for (int i = 0; i < 1000 && stats->isReporting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(plainServer().countRequests("/mobile/quality_stats"), 1u);
    applicationDidEnterBackgroundSignal.emit();
    ASSERT_TRUE(waitForReports(2));

    auto requests = plainServer().requests();
    const auto& post = requests[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(post.header("Content-Encoding"), "gzip");
    EXPECT_EQ(post.target,
        "/mobile/quality_stats?device_id=" + deviceInfo->getDeviceUid() + "&userId=u42&sessionId=s7");

    auto reports = postedReports();
    ASSERT_EQ(reports.size(), 2u);
    const AttrDictionary& report = reports[0];
    std::set<std::string> keys;
    for (const auto& [key, value] : report)
        keys.insert(key);
    EXPECT_EQ(keys,
        (std::set<std::string> { "httpclient", "memory", "storage", "app_info", "id", "network", "device",
            "size_cache_dir", "time_to_map", "avg_frame", "variance_frame" }));
    const std::map<std::string, std::vector<std::string>> sections = {
        { "memory", { "active_memory", "free_memory", "total_memory", "used_memory" } },
        { "storage", { "free_storage", "total_storage", "used_storage" } },
        { "app_info", { "seed_id", "version", "short_version", "language", "country", "stored_id" } },
        { "network", { "connectivity", "proxy_host", "port_proxy" } },
        { "device",
            { "max_texture_size", "screen_width", "screen_height", "screen_dpi", "cpu_cores", "cpu_freq",
                "cpu_arch", "opengl_vendor", "opengl_renderer", "opengl_shading", "opengl_version" } },
    };
    for (const auto& [name, members] : sections) {
        std::vector<std::string> present;
        for (const auto& [key, value] : report.getDictionary(name))
            present.push_back(key);
        EXPECT_EQ(present, members) << name;
    }
    EXPECT_EQ(report.getValue("id").toString().size(), 36u);
    EXPECT_EQ(report.getValue("size_cache_dir").toLong(), 300);
    EXPECT_GE(report.getValue("time_to_map").toDouble(), 0.0);
    const AttrDictionary& http = report.getDictionary("httpclient");
    EXPECT_EQ(http.getDictionary("localhost/measured").getValue("number_calls").toInt(), 1);
    EXPECT_FALSE(reports[1].contains("time_to_map")) << "only in the first report";
    EXPECT_TRUE(reports[1].getDictionary("httpclient").contains("localhost/mobile/quality_stats"));

    stats->shutdown();
    applicationDidEnterBackgroundSignal.emit();
    work->shutdown();
    measured->shutdown();
    EXPECT_EQ(plainServer().countRequests("/mobile/quality_stats"), 2u);
}

} // namespace
