#include "ostrel/dispatch/FrameUpdater.h"
#include "ostrel/dispatch/KLDispatcher.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/login/PlatformAzureAD.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/simplebackend/CommandQueue.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

TEST(NetFragments, LastQueryParameterAndHeaderWin)
{
    HttpRequest request("https://api.example.net/link?id=1&other=x&id=2", HttpRequest::GET);
    EXPECT_EQ(request.getQueryParam("id"), "2");
    EXPECT_EQ(request.getParam("id"), "2");
    EXPECT_EQ(request.getQueryParam("missing"), "");

    HttpResponse response;
    response.addHeader("ETag", "a");
    response.addHeader("Other", "x");
    response.addHeader("etag", "b");
    for (const char* name : { "Etag", "ETAG", "etag" })
        EXPECT_EQ(response.getHeader(name), "b") << name;
    EXPECT_EQ(response.getHeader("Content-Length"), "");
}

TEST(NetFragments, AzureStateEmitsOnlyOnChange)
{
    PlatformAzureAD azure;
    int emitted = 0;
    auto connection = azure.stateChanged.connect([&] { ++emitted; });
    azure.setState(0);
    EXPECT_EQ(emitted, 0);
    azure.setState(2);
    azure.setState(2);
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(azure.getState(), 2);
    connection.disconnect();
}

TEST(NetFragments, PerFrameUpdaterRemovesItsEntry)
{
    auto scheduler = std::make_shared<Scheduler>();
    int updates = 0;
    {
        FrameUpdater updater;
        updater.start(scheduler, 20.0f, [&](float) { ++updates; });
        EXPECT_TRUE(updater.isRegistered());
        EXPECT_TRUE(scheduler->isScheduled(&updater, "update"));
        scheduler->update(0.5f);
        scheduler->update(0.25f);
        EXPECT_EQ(updater.getFrames(), 2u);
        EXPECT_FLOAT_EQ(updater.getElapsed(), 0.75f);
        EXPECT_FLOAT_EQ(updater.getParameter(), 20.0f);
        // Started again: counters from zero.
        updater.start(scheduler, 1.0f, [&](float) { ++updates; });
        EXPECT_EQ(updater.getFrames(), 0u);
        scheduler->update(0.1f);
    }
    scheduler->update(0.1f);
    EXPECT_EQ(updates, 3) << "a destroyed updater leaves no callback";
    scheduler->shutdown();
}

TEST(NetFragments, RelayedAnswersNeedTheirPetitions)
{
    auto main = KLDispatcher::create();
    auto queue = std::make_shared<simplebackend::CommandQueue>();
    queue->setup(nullptr, main, nullptr, nullptr, nullptr);
    auto packet = std::make_shared<simplebackend::Packet>();
    int completions = 0;

    // A request that is no longer pending: no task at all.
    Petition over;
    over.cancel();
    queue->relayAnswer(HttpResponse(200), over, packet, [&] { ++completions; });
    // A relayed task whose request was cancelled before it ran does nothing.
    Petition cancelledLater;
    cancelledLater.markRunning();
    queue->relayAnswer(HttpResponse(200), cancelledLater, packet, [&] { ++completions; });
    cancelledLater.cancel();
    // A pending one is handled on the next frame, then the completion runs.
    Petition pending;
    pending.markRunning();
    queue->relayAnswer(HttpResponse(200), pending, packet, [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    main->update();
    EXPECT_EQ(completions, 1);

    // Error reports reach the callback only while reporting is on.
    std::vector<int32_t> types;
    queue->reportError(3, Error("x", 1, "CommandQueue"));
    queue->setErrorCallback([&](int32_t type, const Error&) { types.push_back(type); });
    queue->reportError(4, Error("y", 2, "CommandQueue"));
    EXPECT_EQ(types, std::vector<int32_t> { 4 });
    queue->shutdown();
    main->shutdown();
}

} // namespace
