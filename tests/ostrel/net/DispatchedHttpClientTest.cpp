#include "ostrel/net/BaseDispatchedHttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using ostrel::HttpRequest;
using ostrel::HttpResponse;
using ostrel::HttpResponseProgress;
using ostrel::Petition;
using namespace std::chrono_literals;

// A transfer without a network: answers "ab" in two chunks. A request to "http://h/hold"
// waits until released or until its petition is cancelled (then ends with 409, as the
// libcurl client does).
class ScriptedClient : public ostrel::BaseDispatchedHttpClient {
public:
    ScriptedClient()
        : BaseDispatchedHttpClient("ScriptedHttpClient", 0, 1)
    {
    }
    ~ScriptedClient() override { shutdown(); }

    void perform(const HttpRequest& request, Petition& petition, const ProgressFunction& onProgress) override
    {
        if (isShutdown())
            return;
        {
            std::unique_lock lock(mutex);
            performed.push_back(request.getUrl());
            threads.push_back(std::this_thread::get_id());
            changed.notify_all();
            // Checks the petition every few milliseconds, as libcurl's progress calls do.
            while (request.getPath() == "/hold" && !released && !petition.isCancelled())
                changed.wait_for(lock, 2ms);
        }
        if (petition.isCancelled()) {
            HttpResponseProgress aborted(409);
            aborted.finished = true;
            onProgress(aborted);
            return;
        }
        for (const char* piece : { "a", "b" }) {
            HttpResponseProgress chunk(200);
            chunk.setBody(ostrel::Data(std::string(piece)));
            onProgress(chunk);
        }
        HttpResponseProgress end(200);
        end.finished = true;
        end.offset = 2;
        onProgress(end);
    }

    void waitForPerforms(size_t count)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 5s, [&] { return performed.size() >= count; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> performed;
    std::vector<std::thread::id> threads;
    bool released = false;
};

bool waitOver(const Petition& petition)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!petition.isOver() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return petition.isOver();
}

TEST(HttpClient, QueuedRequestCancelledBeforeItRunsIsNeverPerformed)
{
    std::atomic<int> calls { 0 };
    ScriptedClient client; // joins its worker before the counter goes
    Petition held
        = client.request(HttpRequest("http://h/hold", HttpRequest::GET), [&](auto&, auto&) { ++calls; });
    client.waitForPerforms(1);
    Petition queued
        = client.request(HttpRequest("http://h/queued", HttpRequest::GET), [&](auto&, auto&) { ++calls; });
    queued.cancel();
    client.release();
    ASSERT_TRUE(waitOver(held));
    ASSERT_TRUE(waitOver(queued));
    std::this_thread::sleep_for(20ms);
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.performed, (std::vector<std::string> { "http://h/hold" }));
    EXPECT_EQ(calls.load(), 1);
}

TEST(HttpClient, AsynchronousFormsRunOnTheClientThreadAndSyncOnTheCaller)
{
    std::mutex mutex;
    std::thread::id callbackThread;
    HttpResponse complete(0);
    std::vector<std::pair<std::string, bool>> notices;
    ScriptedClient client; // joins its worker before what the callbacks fill goes
    Petition one = client.request(
        HttpRequest("http://h/one", HttpRequest::GET), [&](const HttpResponse& r, Petition&) {
            std::lock_guard lock(mutex);
            callbackThread = std::this_thread::get_id();
            complete = r;
        });
    Petition two = client.request(HttpRequest("http://h/two", HttpRequest::GET),
        ostrel::IHttpClient::ProgressCallback { [&](const HttpResponseProgress& p, Petition&) {
            std::lock_guard lock(mutex);
            notices.emplace_back(p.getBodyText(), p.finished);
        } });
    ASSERT_TRUE(waitOver(one));
    ASSERT_TRUE(waitOver(two));

    HttpResponse sync(0);
    sync.setBody(ostrel::Data(std::string("stale")));
    client.requestSync(HttpRequest("http://h/sync", HttpRequest::GET), sync);

    std::lock_guard lock(mutex);
    EXPECT_EQ(complete.getStatus(), 200);
    EXPECT_EQ(complete.getBodyText(), "ab");
    EXPECT_EQ(notices,
        (std::vector<std::pair<std::string, bool>> { { "a", false }, { "b", false }, { "", true } }));
    EXPECT_EQ(sync.getBodyText(), "ab");
    std::lock_guard clientLock(client.mutex);
    ASSERT_EQ(client.threads.size(), 3u);
    EXPECT_NE(client.threads[0], std::this_thread::get_id());
    EXPECT_EQ(callbackThread, client.threads[0]);
    EXPECT_EQ(client.threads[2], std::this_thread::get_id());
}

TEST(HttpClient, AfterShutdownRequestsGetTheShutdownPetition)
{
    ScriptedClient client;
    client.shutdown();
    bool called = false;
    Petition petition
        = client.request(HttpRequest("http://h/x", HttpRequest::GET), [&](auto&, auto&) { called = true; });
    EXPECT_TRUE(petition.isOver());
    EXPECT_EQ(petition.getError().getMessage(), "Service shutdown");
    EXPECT_EQ(petition.getError().getDomain(), "Service");
    HttpResponse out(201);
    out.setBody(ostrel::Data(std::string("kept")));
    client.requestSync(HttpRequest("http://h/x", HttpRequest::GET), out);
    EXPECT_EQ(out.getStatus(), 201);
    EXPECT_EQ(out.getBodyText(), "kept");
    EXPECT_FALSE(called);
    EXPECT_TRUE(client.performed.empty());
}

TEST(HttpClient, CancelAllCancelsQueuedAndRunningRequests)
{
    std::atomic<int> calls { 0 };
    ScriptedClient client; // joins its worker before the counter goes
    Petition running
        = client.request(HttpRequest("http://h/hold", HttpRequest::GET), [&](auto&, auto&) { ++calls; });
    client.waitForPerforms(1);
    Petition queued
        = client.request(HttpRequest("http://h/queued", HttpRequest::GET), [&](auto&, auto&) { ++calls; });
    EXPECT_TRUE(client.cancelAll());
    ASSERT_TRUE(waitOver(running));
    ASSERT_TRUE(waitOver(queued));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 0);
    std::lock_guard lock(client.mutex);
    EXPECT_EQ(client.performed.size(), 1u);
}

// Destroying the client while a transfer runs cancels it and waits for it to end.
TEST(HttpClient, DestructionWaitsForTheRunningTransfer)
{
    auto client = std::make_unique<ScriptedClient>();
    std::atomic<int> calls { 0 };
    Petition running
        = client->request(HttpRequest("http://h/hold", HttpRequest::GET), [&](auto&, auto&) { ++calls; });
    client->waitForPerforms(1);
    client.reset();
    EXPECT_TRUE(running.isOver());
    EXPECT_EQ(calls.load(), 0);
}

// A client that cannot stream (a decorator that only forwards complete answers) still
// serves the progress form: the whole answer arrives as the one finished notice.
TEST(HttpClient, ProgressFormOfANonStreamingClientGivesOneFinishedNotice)
{
    class WholeAnswerClient : public ostrel::IHttpClient {
    public:
        ~WholeAnswerClient() override { shutdown(); }
        using ostrel::IHttpClient::request;
        Petition request(const HttpRequest&, Callback callback) override
        {
            HttpResponse response(404, "", { { "Content-Length", "4" } });
            response.setBody(ostrel::Data(std::string("gone")));
            Petition petition;
            petition.markRunning();
            callback(response, petition);
            petition.finish();
            return petition;
        }
        void requestSync(const HttpRequest&, HttpResponse&) override { }
        bool cancelAll() override { return false; }

    protected:
        void onShutdown() override { }
    };
    WholeAnswerClient client;
    std::vector<HttpResponseProgress> notices;
    client.request(HttpRequest("http://h/x", HttpRequest::GET),
        ostrel::IHttpClient::ProgressCallback {
            [&](const HttpResponseProgress& p, Petition&) { notices.push_back(p); } });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].finished);
    EXPECT_EQ(notices[0].getStatus(), 404);
    EXPECT_EQ(notices[0].getStatusText(), "Not found");
    EXPECT_EQ(notices[0].getBodyText(), "gone");
    EXPECT_EQ(notices[0].offset, 0);
    EXPECT_EQ(notices[0].contentLength, 4);
}

} // namespace
