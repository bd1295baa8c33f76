#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/signal/SafeActionEmitter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace TestViewActions {
struct Clicked {
    int index = 0;
};
struct Closed { };
} // namespace TestViewActions

TEST(ActionEmitter, HandlersPerTypeAndDropping)
{
    ostrel::ActionEmitter emitter;
    emitter.emit(TestViewActions::Clicked { 1 }); // no handler: dropped
    int first = 0, second = 0, closed = 0;
    emitter.setHandler<TestViewActions::Clicked>(
        [&](const TestViewActions::Clicked& a) { first += a.index; });
    emitter.setHandler<TestViewActions::Closed>([&](const TestViewActions::Closed&) { ++closed; });
    emitter.emit(TestViewActions::Clicked { 2 });
    emitter.setHandler<TestViewActions::Clicked>(
        [&](const TestViewActions::Clicked& a) { second += a.index; });
    emitter.emit(TestViewActions::Clicked { 5 });
    emitter.emit(TestViewActions::Closed {});
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 5);
    EXPECT_EQ(closed, 1);
}

TEST(ActionEmitter, SafeEmitterForgetsHandlersOnGameReset)
{
    int order = 0;
    int observerSaw = -1;
    ostrel::ScopedSignalConnection observer
        = ostrel::gameResetSignal.connect([&] { observerSaw = order++; }, 0);

    SafeActionEmitter safe;
    ostrel::ActionEmitter plain;
    int safeCalls = 0, plainCalls = 0;
    safe.setHandler<TestViewActions::Closed>([&](const TestViewActions::Closed&) { ++safeCalls; });
    plain.setHandler<TestViewActions::Closed>([&](const TestViewActions::Closed&) { ++plainCalls; });

    ostrel::gameResetSignal.emit();
    EXPECT_TRUE(safe.isBlocked());
    EXPECT_EQ(observerSaw, 0);
    safe.emit(TestViewActions::Closed {});
    plain.emit(TestViewActions::Closed {});
    EXPECT_EQ(safeCalls, 0);
    EXPECT_EQ(plainCalls, 1);

    safe.setHandler<TestViewActions::Closed>([&](const TestViewActions::Closed&) { ++safeCalls; });
    safe.emit(TestViewActions::Closed {});
    EXPECT_EQ(safeCalls, 1);
}

TEST(ActionEmitter, SafeEmitterRunsBeforeOrdinaryObserversAndLeavesThemWhenDestroyed)
{
    auto safe = std::make_unique<SafeActionEmitter>();
    bool handlerGoneWhenObserverRan = false;
    safe->setHandler<TestViewActions::Closed>([](const TestViewActions::Closed&) {});
    ostrel::ScopedSignalConnection observer = ostrel::gameResetSignal.connect(
        [&] { handlerGoneWhenObserverRan = !safe || !safe->hasHandler<TestViewActions::Closed>(); }, 0);
    ostrel::gameResetSignal.emit();
    EXPECT_TRUE(handlerGoneWhenObserverRan); // priority 1000 ran first

    safe.reset();
    int calls = 0;
    ostrel::ScopedSignalConnection other = ostrel::gameResetSignal.connect([&] { ++calls; }, 0);
    ostrel::gameResetSignal.emit();
    EXPECT_EQ(calls, 1);
}

} // namespace
