#include "support/LoopbackHttpFixture.h"

#include "ostrel/crash/CrashNotifier.h"
#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/crash/EmptyCrashReporter.h"
#include "ostrel/dispatch/ThreadDispatcher.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/service/Hooks.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

namespace {

using ostrel::CrashDescription;
using ostrel::CrashReporterManager;
using ostrel::CurlHttpClient;
using ostrel::EmptyCrashReporter;
using ostrel::HttpResponse;
using ostrel::Petition;
using ostrel::ThreadDispatcher;
namespace hooks = ostrel::hooks;
namespace fs = std::filesystem;

// A crash reporter whose reports folder is the test's.
class FolderReporter : public EmptyCrashReporter {
public:
    explicit FolderReporter(std::string folder_)
        : folder(std::move(folder_))
    {
    }
    std::string reportsDirectory() override { return folder; }

private:
    std::string folder;
};

class CrashNotifier : public brimvale::test::LoopbackHttpFixture {
protected:
    void addRoutes(brimvale::standin::LoopbackHttpServer& server) override
    {
        server.handle(
            "POST", "/mobile/crash-trigger", [this](const httplib::Request&, httplib::Response& response) {
                response.status = status.load();
                response.set_content("{}", "application/json");
            });
    }
    void SetUp() override
    {
        base = plainServer().baseUrl();
        hooks::baseUrl.install([this] { return base; });
        hooks::userId.install([] { return std::string("u42"); });
        client = std::make_shared<CurlHttpClient>("CrashNotifierTestClient");
    }
    void TearDown() override
    {
        client->shutdown();
        hooks::baseUrl.uninstall();
        hooks::userId.uninstall();
        LoopbackHttpFixture::TearDown();
    }

    std::atomic<int> status { 200 };
    std::string base;
    std::shared_ptr<CurlHttpClient> client;
};

TEST_F(CrashNotifier, NoticeParametersInOrder)
{
    ostrel::CrashNotifier notifier(nullptr, client);
    for (bool fatal : { true, false }) {
        plainServer().clearRequests();
        CrashDescription description { "0f0e-uuid", "b-1234", "native", 1700000000, fatal };
        // Shared with the callback, which may still come after a failed wait.
        auto answered = std::make_shared<std::promise<std::pair<int, bool>>>();
        auto future = answered->get_future();
        notifier.notify(description, [answered](const HttpResponse& answer, Petition& petition) {
            answered->set_value({ answer.getStatus(), petition.isPending() });
        });
        ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(future.get().first, 200);
        auto requests = plainServer().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, "/mobile/crash-trigger");
        EXPECT_EQ(requests[0].body,
            std::string("mobileuser=u42&type=") + (fatal ? "1" : "0")
                + "&uuid=0f0e-uuid&timestamp=1700000000&build=b-1234&crash_build_id=b-1234&subtype=native");
    }
}

TEST_F(CrashNotifier, AReportStaysUntilTheBackendTookIt)
{
    const fs::path folder = tempDir().path() / "reports";
    fs::create_directories(folder);
    const fs::path report = folder / "crash-1.json";
    auto work = std::make_shared<ThreadDispatcher>("WorkDispatcher", 0.0, 1);

    struct Case {
        const char* name;
        std::function<void()> arm;
        bool removed;
    };
    const std::vector<Case> cases = {
        { "500", [this] { status = 500; }, false },
        { "dropped", [this] { base = plainServer().rawUrl(""); }, false },
        { "200", [this] { status = 200; }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base = plainServer().baseUrl();
        std::ofstream(report)
            << R"({"crash_time":1700000000,"uuid":"u-1","build_id":"b-9","subtype":"s","fatal":"0"})";
        c.arm();
        plainServer().clearRequests();
        CrashReporterManager manager(std::make_unique<FolderReporter>(folder.string()), nullptr, work,
            std::make_unique<ostrel::CrashNotifier>(nullptr, client), {});
        manager.collectReports();
        bool settled = false;
        for (int i = 0; i < 2000 && !settled; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            settled
                = c.removed ? !fs::exists(report) : plainServer().countRequests("/mobile/crash-trigger") > 0;
        }
        ASSERT_TRUE(settled);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(fs::exists(report), !c.removed);
        manager.shutdown();
    }
    auto requests = plainServer().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body,
        "mobileuser=u42&type=0&uuid=u-1&timestamp=1700000000&build=b-9&crash_build_id=b-9&subtype=s");
    work->shutdown();
}

} // namespace
