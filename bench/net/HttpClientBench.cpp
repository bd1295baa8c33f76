// 1,000 sequential 1 KB POSTs to a loopback server through CurlHttpClient::requestSync,
// plain and TLS, against the same 1,000 requests made with bare libcurl easy calls (one
// init/setopt/perform/cleanup per request, same URL, body and TLS settings) in the same
// run. The client keeps no handles between transfers, so every TLS request pays a full
// handshake on both sides; the "ratio" counter (ours / bare libcurl) shows the client's
// own cost: the dispatcher-free synchronous path, the records and the header parsing.
#include "cert/TestCertificate.h"
#include "http/LoopbackHttpServer.h"
#include "ostrel/net/CurlHttpClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRequests = 1000;

struct Setup {
    std::filesystem::path folder;
    brimvale::standin::TestCertificate certificate;
    std::unique_ptr<brimvale::standin::LoopbackHttpServer> server;
    std::string body = std::string(1024, 'b');

    explicit Setup(bool tls)
    {
        char pattern[] = "/tmp/brimvale-bench-net-XXXXXX";
        folder = mkdtemp(pattern) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
        certificate = brimvale::standin::TestCertificate::create(folder);
        server = tls ? std::make_unique<brimvale::standin::LoopbackHttpServer>(
                     certificate.certPath, certificate.keyPath)
                     : std::make_unique<brimvale::standin::LoopbackHttpServer>();
        server->handle("POST", "/sink", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::to_string(request.body.size()), "application/octet-stream");
        });
        server->start();
    }
    ~Setup()
    {
        server->stop();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

double bareLibcurlSeconds(const Setup& setup, const std::string& url)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) {
        CURL* handle = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: gzip");
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(setup.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, setup.body.data());
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_CAINFO, setup.certificate.certPath.c_str());
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_perform(handle);
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CurlHttpClientSequentialPosts(benchmark::State& state)
{
    ostrel::CurlHttpClient::globalInit();
    const bool tls = state.range(0) != 0;
    Setup setup(tls);
    const std::string url = setup.server->url("/sink");
    ostrel::CurlHttpClient client("BenchCurlHttpClient");
    client.setCaInfoPath(setup.certificate.certPath);
    ostrel::HttpRequest request(url, ostrel::HttpRequest::POST);
    request.setBody(ostrel::Data(setup.body));

    double ours = 0;
    int failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            ostrel::HttpResponse response;
            client.requestSync(request, response);
            failures += response.getStatus() == 200 ? 0 : 1;
            benchmark::DoNotOptimize(response);
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ours /= static_cast<double>(state.iterations());
    state.counters["failures"] = failures;
    state.counters["requests/s"] = kRequests / ours;
    state.counters["ratio"] = ours / bareLibcurlSeconds(setup, url);
    state.SetLabel(tls ? "TLS" : "plain");
}
BENCHMARK(BM_CurlHttpClientSequentialPosts)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
