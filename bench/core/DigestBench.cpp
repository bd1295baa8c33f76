// SHA-256 and HMAC-SHA256 throughput of the framework's digest functions, against a
// direct EVP call on the same bytes. Both run on OpenSSL; the "ratio" counter shows the
// wrapper's own cost (one EVP context per digest, created and freed each time).
#include "ostrel/util/Sha256.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <string>

namespace {

std::string input(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    return bytes;
}

double opensslSecondsPerDigest(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const int rounds = 64;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_Sha256(benchmark::State& state)
{
    const std::string bytes = input(static_cast<size_t>(state.range(0)));
    uint8_t digest[32];
    for (auto _ : state) {
        ostrel::sha256(bytes.data(), bytes.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    const double ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 64; ++i) {
            ostrel::sha256(bytes.data(), bytes.size(), digest);
            benchmark::DoNotOptimize(digest);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 64;
    }();
    state.counters["ratio"] = ours / opensslSecondsPerDigest(bytes);
}
BENCHMARK(BM_Sha256)->Arg(64)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);

void BM_OpenSslSha256(benchmark::State& state)
{
    const std::string bytes = input(static_cast<size_t>(state.range(0)));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslSha256)->Arg(64)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);

// A signed request parameter: a session key and a packet of a few kilobytes.
void BM_HmacSha256Packet(benchmark::State& state)
{
    const std::string key = input(32);
    const std::string packet = input(4096);
    uint8_t mac[32];
    for (auto _ : state) {
        ostrel::hmacSha256(key.data(), key.size(), packet.data(), packet.size(), mac, 32);
        benchmark::DoNotOptimize(mac);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_HmacSha256Packet);

} // namespace

BENCHMARK_MAIN();
