// One command packet end to end without the network: 1,000 commands with small
// arguments written into a packet by the command queue, signed by the signing client,
// and the answer of 1,000 items verified, parsed and delivered to the 1,000 commands.
// The transport is an in-process client that answers a prepared, correctly signed body,
// so the figures are the client's own cost per packet and per command.
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/net/CommandQueue.h"
#include "ostrel/net/CustomCommand.h"
#include "ostrel/net/ValidateHttpClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCommands = 1000;
const std::string kKey = "brimvale-test-key-20";

// Answers every packet with the same signed body; the answer's numbers only move the
// queue's next number forward, so one prepared answer serves every iteration.
class PreparedAnswerClient : public ostrel::IHttpClient {
public:
    explicit PreparedAnswerClient(std::string body_)
        : body(std::move(body_))
        , signature(ostrel::ValidateHttpClient(nullptr, kKey).computeSignature(body))
    {
    }
    ~PreparedAnswerClient() override { shutdown(); }
    ostrel::Petition request(const ostrel::HttpRequest&, Callback) override
    {
        return ostrel::makeShutdownPetition();
    }
    void requestSync(const ostrel::HttpRequest& request, ostrel::HttpResponse& out) override
    {
        sentBytes += request.getBody().getSize();
        out.setStatus(200);
        out.addHeader("x-cv-sign", signature);
        out.setBody(ostrel::Data(body));
    }
    bool cancelAll() override { return false; }
    size_t sentBytes = 0;

protected:
    void onShutdown() override { }

private:
    std::string body;
    std::string signature;
};

std::string preparedAnswer()
{
    std::string body = "{\"response\":[";
    for (int i = 0; i < kCommands; ++i) {
        if (i > 0)
            body += ",";
        body += "{\"cmd\":\"collect_farm\",\"number\":" + std::to_string(i + 1) + ",\"gold\":35}";
    }
    return body + "]}";
}

void BM_CommandPacketRoundTrip(benchmark::State& state)
{
    auto transport = std::make_shared<PreparedAnswerClient>(preparedAnswer());
    auto signing = std::make_shared<ostrel::ValidateHttpClient>(transport, kKey);
    signing->addSignedParam("data");
    auto loop = ostrel::KLDispatcher::create();
    ostrel::CommandQueue queue(signing, loop, std::make_shared<ostrel::CommandReceiver>(), nullptr);
    queue.setClock([] { return int64_t { 1700000000 }; });
    queue.setRequestBuilder([](ostrel::HttpRequest& request, ostrel::Data& json) {
        request.setUrl("http://localhost/vazaruvederi/packet/execution");
        request.setMethod(ostrel::HttpRequest::POST);
        request.addParam("data", json.toString());
    });
    int errors = 0;
    queue.setErrorCallback([&](const ostrel::CommandQueueError&) { ++errors; });
    queue.start();

    int delivered = 0;
    std::vector<ostrel::Petition> issuers;
    issuers.reserve(kCommands);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        issuers.clear();
        for (int i = 0; i < kCommands; ++i) {
            auto command = std::make_unique<ostrel::CustomCommand>("collect_farm", false, false);
            command->getArgs().push(int32_t { i });
            command->getArgs().push(int32_t { 35 });
            issuers.push_back(command->setCallbacks([&](const ostrel::AttrDictionary&) { ++delivered; }, {}));
            queue.add(std::move(command));
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        queue.flush(); // the main-thread dispatcher runs the send loop here, once
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (errors != 0 || delivered != kCommands * static_cast<int>(state.iterations()))
        state.SkipWithError("a packet did not deliver all of its answers");
    const double perPacket = seconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["us_per_packet"] = perPacket;
    state.counters["us_per_command"] = perPacket / kCommands;
    state.counters["packet_bytes"]
        = static_cast<double>(transport->sentBytes) / static_cast<double>(state.iterations());
    queue.shutdown();
}
BENCHMARK(BM_CommandPacketRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
