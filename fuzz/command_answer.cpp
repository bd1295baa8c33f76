// Feeds arbitrary bytes to the command queue as the body of a 200 answer to a packet
// of two commands (one with callbacks), with the queue run synchronously on a
// main-thread dispatcher. Whatever the answer, the queue must not crash, must report
// at most one error, and must either keep or drop the two commands.
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/net/CommandQueue.h"
#include "ostrel/net/CustomCommand.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class ReplayClient : public ostrel::IHttpClient {
public:
    explicit ReplayClient(std::string body_)
        : body(std::move(body_))
    {
    }
    ~ReplayClient() override { shutdown(); }
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest&, Callback) override
    {
        return ostrel::makeShutdownPetition();
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse& out) override
    {
        out.setStatus(200);
        out.setBody(ostrel::Data(body));
    }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }

private:
    std::string body;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel;
    auto client = std::make_shared<ReplayClient>(std::string(reinterpret_cast<const char*>(bytes), size));
    auto loop = KLDispatcher::create();
    auto receiver = std::make_shared<CommandReceiver>();
    receiver->registerCallback(
        "gift.received", [](const STCCommand& command) { (void)command.getArgs().size(); });
    receiver->registerCallback("empty", nullptr);
    CommandQueue queue(client, loop, receiver, nullptr);
    int errors = 0;
    queue.setErrorCallback([&](const CommandQueueError& error) {
        ++errors;
        if (error.kind < 0 || error.kind > 5)
            std::abort();
    });
    queue.setStateCallback([](AttrDictionary& state) { (void)state.size(); });
    auto first = std::make_unique<CustomCommand>("collect_farm", false, false);
    int calls = 0;
    Petition issuer = first->setCallbacks(
        [&](const AttrDictionary&) { ++calls; }, [&](const AttrDictionary&, const std::string&) { ++calls; });
    queue.add(std::move(first));
    queue.add(std::make_unique<Command>("sell_dragon", false, false));
    queue.start();
    queue.flush(); // on a main-thread dispatcher this runs the send loop once, here
    if (errors > 1 || calls > 1)
        std::abort();
    queue.shutdown();
    return 0;
}
