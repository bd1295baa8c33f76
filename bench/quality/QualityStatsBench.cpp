// What the quality-statistics decorator adds to a request. In process: the decorator
// over a client that answers at once, against that client alone (one mutex and one map
// lookup per answer, the target being under 5 µs). On loopback: 500 sequential GETs
// through the curl client with and without the decorator, in the same run; the
// "added_us" counter is the difference per request.
#include "http/LoopbackHttpServer.h"
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/QualityStatsHttpClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// Answers at once with a 1 KiB body, as a transport whose cost is nothing.
class InstantClient : public ostrel::IHttpClient {
public:
    ~InstantClient() override { shutdown(); }
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest&, Callback callback) override
    {
        ostrel::Petition petition;
        ostrel::HttpResponse answer(200);
        answer.setDownloadedBytes(1024);
        answer.setDownloadSpeed(1024 * 1024);
        if (callback)
            callback(answer, petition);
        return petition;
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse& out) override
    {
        out.setStatus(200);
        out.setDownloadedBytes(1024);
    }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }
};

void BM_InProcess(benchmark::State& state)
{
    const bool measured = state.range(0) != 0;
    auto inner = std::make_shared<InstantClient>();
    std::shared_ptr<ostrel::IHttpClient> client = inner;
    if (measured)
        client = std::make_shared<ostrel::QualityStatsHttpClient>(inner);
    // A few endpoints, as the services client sees.
    std::vector<ostrel::HttpRequest> requests;
    for (const char* path : { "/track", "/packet", "/login", "/mobile/quality_stats" })
        requests.emplace_back(
            std::string("https://api.example.net") + path + "?user_id=1", ostrel::HttpRequest::GET);
    size_t i = 0;
    for (auto _ : state) {
        client->request(
            requests[i++ % requests.size()], [](const ostrel::HttpResponse&, ostrel::Petition&) {});
    }
    state.SetLabel(measured ? "with decorator" : "transport alone");
    client->shutdown();
}
BENCHMARK(BM_InProcess)->Arg(0)->Arg(1);

void BM_Loopback(benchmark::State& state)
{
    constexpr int kRequests = 500;
    brimvale::standin::LoopbackHttpServer server;
    server.handle("GET", "/small", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(1024, 'q'), "application/octet-stream");
    });
    server.setRecording(false);
    server.start();
    auto curl = std::make_shared<ostrel::CurlHttpClient>("BenchCurlHttpClient");
    auto measured = std::make_shared<ostrel::QualityStatsHttpClient>(curl);
    const ostrel::HttpRequest request(server.url("/small"), ostrel::HttpRequest::GET);
    auto run = [&](ostrel::IHttpClient& client) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            ostrel::HttpResponse out;
            client.requestSync(request, out);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double plain = 0;
    double decorated = 0;
    for (auto _ : state) {
        plain += run(*curl);
        decorated += run(*measured);
    }
    state.counters["plain_us"] = plain * 1e6 / (kRequests * static_cast<double>(state.iterations()));
    state.counters["decorated_us"] = decorated * 1e6 / (kRequests * static_cast<double>(state.iterations()));
    state.counters["added_us"]
        = (decorated - plain) * 1e6 / (kRequests * static_cast<double>(state.iterations()));
    measured->shutdown();
    server.stop();
}
BENCHMARK(BM_Loopback)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
