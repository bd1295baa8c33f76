#include "ostrel/signal/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ostrel::PrioritizedSignal;
using ostrel::ScopedSignalConnection;
using ostrel::Signal;
using ostrel::SignalConnection;

TEST(Signal, EmissionSnapshotRules)
{
    Signal<int> signal;
    std::vector<std::string> calls;
    SignalConnection a, b, c, late;
    a = signal.connect([&](int v) { calls.push_back("A" + std::to_string(v)); });
    b = signal.connect([&](int v) {
        calls.push_back("B" + std::to_string(v));
        if (v == 1) {
            c.disconnect(); // C is skipped in this emission and gone afterwards
            late = signal.connect([&](int w) { calls.push_back("L" + std::to_string(w)); });
        }
    });
    c = signal.connect([&](int v) { calls.push_back("C" + std::to_string(v)); });

    signal.emit(1);
    EXPECT_EQ(calls, (std::vector<std::string> { "A1", "B1" })); // L connected during emission: not called
    EXPECT_EQ(signal.connectionCount(), 3u);
    EXPECT_FALSE(c.isConnected());

    calls.clear();
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string> { "A2", "B2", "L2" }));
}

TEST(Signal, NestedEmissionTakesItsOwnSnapshot)
{
    Signal<int> signal;
    std::vector<std::string> calls;
    SignalConnection added;
    signal.connect([&](int depth) {
        calls.push_back("outer" + std::to_string(depth));
        if (depth == 0) {
            added = signal.connect([&](int d) { calls.push_back("added" + std::to_string(d)); });
            signal.emit(1); // sees the callback connected by the outer emission
        }
    });
    signal.emit(0);
    EXPECT_EQ(calls, (std::vector<std::string> { "outer0", "outer1", "added1" }));
    EXPECT_FALSE(signal.isEmitting());
}

TEST(Signal, SelfDisconnectAndScopedDestructionDuringEmission)
{
    Signal<> signal;
    int selfCalls = 0;
    SignalConnection self;
    self = signal.connect([&] {
        ++selfCalls;
        self.disconnect();
    });
    auto scoped = std::make_unique<ScopedSignalConnection>();
    int scopedCalls = 0;
    *scoped = signal.connect([&] {
        ++scopedCalls;
        scoped.reset(); // destroys the handle that holds this very callback
    });
    signal.emit();
    signal.emit();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(scopedCalls, 1);
    EXPECT_EQ(signal.connectionCount(), 0u);
}

TEST(Signal, PriorityOrder)
{
    PrioritizedSignal<> signal;
    std::vector<std::string> order;
    signal.connect([&] { order.push_back("first0"); }, 0);
    signal.connect([&] { order.push_back("1000"); }, 1000);
    signal.connect([&] { order.push_back("second0"); }, 0);
    signal.connect([&] { order.push_back("-1000"); }, -1000);
    signal.connect([&] { order.push_back("plain"); }); // plain connect appends
    signal.emit();
    EXPECT_EQ(order, (std::vector<std::string> { "1000", "first0", "second0", "-1000", "plain" }));

    PrioritizedSignal<> many;
    std::vector<int> seen;
    for (int p : { 5, -1, 200, 5, 0, 100, -50, 200, 1 })
        many.connect([&seen, p] { seen.push_back(p); }, p);
    many.emit();
    EXPECT_EQ(seen, (std::vector<int> { 200, 200, 100, 5, 5, 1, 0, -1, -50 }));
}

TEST(Signal, HandlesOutliveTheirSignal)
{
    SignalConnection plain;
    auto scoped = std::make_unique<ScopedSignalConnection>();
    {
        Signal<> signal;
        plain = signal.connect([] {});
        *scoped = signal.connect([] {});
        EXPECT_TRUE(plain.isConnected());
    }
    EXPECT_FALSE(plain.isConnected());
    EXPECT_FALSE(plain.disconnect()); // does not touch the destroyed signal
    scoped.reset(); // harmless

    SignalConnection empty;
    EXPECT_FALSE(empty.disconnect());
}

TEST(Signal, ScopedHandleAssignmentRules)
{
    Signal<> signal;
    int first = 0, second = 0;
    {
        ScopedSignalConnection scoped = signal.connect([&] { ++first; });
        signal.emit();
        scoped = signal.connect([&] { ++second; }); // disconnects the first callback
        signal.emit();
        SignalConnection same = scoped;
        scoped = same; // the connection it already holds stays connected
        signal.emit();
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
    }
    signal.emit(); // destroyed: disconnected
    EXPECT_EQ(second, 2);
    EXPECT_EQ(signal.connectionCount(), 0u);
}

TEST(Signal, DuplicatesEmptyCallbacksAndArguments)
{
    Signal<const std::string&, std::shared_ptr<int>> signal;
    int calls = 0;
    long maxUse = 0;
    auto callback = [&](const std::string& text, std::shared_ptr<int> value) {
        EXPECT_EQ(text, "x");
        maxUse = std::max(maxUse, value.use_count());
        ++calls;
    };
    SignalConnection one = signal.connect(callback);
    SignalConnection two = signal.connect(callback);
    signal.connect(nullptr); // never called
    auto value = std::make_shared<int>(3);
    signal.emit("x", value);
    EXPECT_EQ(calls, 2);
    EXPECT_GE(maxUse, 3); // by-value arguments are copied per call
    EXPECT_TRUE(one.disconnect());
    EXPECT_FALSE(one.disconnect());
    signal.emit("x", value);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(two.isConnected());

    ostrel::SafeCallback<int> empty;
    empty(4); // nothing happens
    int got = 0;
    ostrel::SafeCallback<int> set([&](int v) { got = v; });
    set(9);
    EXPECT_EQ(got, 9);
}

} // namespace
