// Feeds arbitrary bytes to the simple backend's command queue as the body of a 200
// answer to its first packet (two commands; "CID0" and "CID1" in the input stand for
// their ids), with an inbox listening to pushed "messages.new" commands. Whatever the
// answer, nothing may crash and no command may be answered twice.
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/net/CommandReceiver.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/simplebackend/MessageCenter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Answers every request at once, on the caller's thread, with the given body.
class ReplayClient : public ostrel::IHttpClient {
public:
    ~ReplayClient() override { shutdown(); }
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest&, Callback callback) override
    {
        ostrel::Petition petition;
        petition.markRunning();
        ostrel::HttpResponse answer(200);
        answer.setBody(ostrel::Data(body));
        if (callback)
            callback(answer, petition);
        petition.finish();
        return petition;
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse&) override { }
    bool cancelAll() override { return false; }

    std::string body;

protected:
    void onShutdown() override { }
};

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel;
    using namespace ostrel::simplebackend;
    auto main = KLDispatcher::create();
    auto receiver = std::make_shared<CommandReceiver>();
    auto queue = std::make_shared<CommandQueue>();
    auto inbox = std::make_shared<MessageCenter>();
    auto client = std::make_shared<ReplayClient>();
    queue->setup(client, main, nullptr, nullptr, receiver);
    inbox->setup(queue, receiver);
    int calls[2] = { 0, 0 };
    const std::string first = queue->add(
        std::make_unique<PushEnabledCommand>("t", true), [&](const Error&, const Attr&) { ++calls[0]; });
    const std::string second = queue->add(std::make_unique<EventCommand>("e", AttrDictionary()),
        [&](const Error&, const Attr&) { ++calls[1]; });
    std::string body(reinterpret_cast<const char*>(bytes), size);
    replaceAll(body, "CID0", first);
    replaceAll(body, "CID1", second);
    client->body = body;
    queue->start();
    queue->flush();
    main->update();
    queue->flush(); // a second round: acknowledgements and repeats
    main->update();
    if (calls[0] > 1 || calls[1] > 1)
        std::abort();
    inbox->shutdown();
    queue->shutdown();
    client->shutdown();
    main->shutdown();
    return 0;
}
