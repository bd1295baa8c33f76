// Queued state changes of the state machine and the delegate that forwards node events to it.
#include "ostrel/state/StateMachine.h"
#include "ostrel/state/IsoNodeState.h"
#include "ostrel/state/StateIsoNodeInteractionDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Log = std::vector<std::string>;

// A node state that records its life and its events in a shared log.
class RecordingState : public IsoNodeState {
public:
    RecordingState(std::string name, Log& log, bool deleteOnExit = true)
        : name(std::move(name))
        , log(log)
        , deleteOnExit(deleteOnExit)
    {
    }
    ~RecordingState() override { log.push_back("delete " + name); }
    void onEnter() override
    {
        log.push_back("enter " + name);
        if (onEnterHook) {
            onEnterHook();
        }
    }
    bool onExit() override
    {
        log.push_back("exit " + name);
        return deleteOnExit;
    }
    bool update(IsoNode*, float) override
    {
        log.push_back("update " + name);
        return true;
    }
    bool onTap(IsoNode*, const kiln::Vec2& point) override
    {
        log.push_back("tap " + name + " " + std::to_string(static_cast<int>(point.x)));
        return tapAnswer;
    }
    bool onDragEnded(IsoNode*, const kiln::Vec2&) override
    {
        log.push_back("dragEnded " + name);
        return true;
    }

    std::string name;
    Log& log;
    bool deleteOnExit;
    bool tapAnswer = true;
    std::function<void()> onEnterHook;
};

void runAll(StateMachine& machine)
{
    while (machine.hasPendingOperations()) {
        machine.runPending();
    }
}

TEST(StateMachine, QueueOrder)
{
    // Each case: which operations are queued (c = changeState, d = setDefaultState, p = pop,
    // on states named by the letter after it), then the log after all of them ran.
    struct Case {
        std::string ops;
        Log expected;
    };
    const std::vector<Case> cases = {
        { "cA cB", { "enter A", "exit A", "delete A", "enter B" } },
        { "dA cB", { "enter A", "exit A", "delete A", "enter B" } },
        // The default is exited by its replacement; answering true deletes it and clears it,
        // so a later pop finds nothing to fall back to.
        { "dA cB p", { "enter A", "exit A", "delete A", "enter B", "exit B", "delete B" } },
        { "cA p", { "enter A", "exit A", "delete A" } },
        // A default state kept by its owner (x: onExit answers false) comes back after a pop.
        { "dXA cB p", { "enter A", "exit A", "enter B", "exit B", "delete B", "enter A" } },
        // The default set while another state is current waits below it.
        { "cA dXB p", { "enter A", "exit A", "delete A", "enter B" } },
        { "p", {} },
        // The one state is the default and its exit deletes it: the default is cleared and the
        // stack stays empty.
        { "dA p", { "enter A", "exit A", "delete A" } },
        { "dXA p", { "enter A", "exit A", "enter A" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops);
        Log log;
        {
            StateMachine machine;
            std::vector<std::string> tokens;
            std::string token;
            for (char ch : c.ops + " ") {
                if (ch == ' ') {
                    if (!token.empty()) {
                        tokens.push_back(token);
                    }
                    token.clear();
                } else {
                    token += ch;
                }
            }
            std::vector<std::unique_ptr<RecordingState>> kept;
            for (const std::string& t : tokens) {
                if (t == "p") {
                    machine.popState();
                    continue;
                }
                const bool keep = t[1] == 'X';
                auto* state = new RecordingState(t.substr(keep ? 2 : 1), log, !keep);
                if (t[0] == 'c') {
                    machine.changeState(state);
                } else {
                    machine.setDefaultState(state);
                }
            }
            runAll(machine);
            EXPECT_EQ(log, c.expected);
        }
    }
}

TEST(StateMachine, RunPendingOperationsLeavesWhatItQueuedForTheNextRun)
{
    Log log;
    StateMachine machine;
    auto* a = new RecordingState("A", log);
    a->onEnterHook = [&] { machine.changeState(new RecordingState("B", log)); };
    machine.changeState(a);
    machine.runPendingOperations();
    EXPECT_EQ(log, (Log { "enter A" }));
    EXPECT_EQ(machine.getCurrentState(), a);
    EXPECT_EQ(machine.pendingOperationCount(), 2u);
    machine.runPendingOperations();
    EXPECT_EQ(log, (Log { "enter A", "exit A", "delete A", "enter B" }));
}

TEST(StateMachine, EmptyMachineIgnoresOperationsAndEvents)
{
    StateMachine machine;
    machine.popState();
    machine.runPendingOperations();
    machine.runPending();
    EXPECT_EQ(machine.getCurrentState(), nullptr);
    EXPECT_EQ(machine.getCurrentIsoNodeState(), nullptr);

    StateIsoNodeInteractionDelegate delegate;
    EXPECT_FALSE(delegate.onTap(nullptr, {}));
    EXPECT_FALSE(delegate.onTapPriority(nullptr, {}));
    EXPECT_FALSE(delegate.update(nullptr, 0.1f));
}

TEST(StateMachine, DestructionDeletesEveryStateItHoldsOnce)
{
    Log log;
    {
        StateMachine machine;
        auto* kept = new RecordingState("D", log, false);
        machine.setDefaultState(kept);
        machine.changeState(new RecordingState("A", log));
        machine.runPendingOperations();
        // Queued but never applied: the machine still frees it, and a state queued twice
        // is freed once.
        auto* waiting = new RecordingState("W", log);
        machine.changeState(waiting);
        machine.changeState(waiting);
        log.clear();
    }
    EXPECT_EQ(log, (Log { "exit A", "delete A", "delete D", "delete W" }));
}

TEST(StateMachine, DelegateFlushesQueuedChangesBeforeEachTouch)
{
    Log log;
    StateIsoNodeInteractionDelegate delegate;
    auto* idle = new RecordingState("Idle", log, false);
    idle->tapAnswer = false;
    delegate.setDefaultState(idle);
    delegate.changeState(new RecordingState("Busy", log));
    // The touch is answered by the state current after both queued changes.
    EXPECT_TRUE(delegate.onTap(nullptr, { 7, 0 }));
    EXPECT_EQ(log, (Log { "enter Idle", "exit Idle", "enter Busy", "tap Busy 7" }));

    log.clear();
    delegate.popState();
    EXPECT_FALSE(delegate.onTap(nullptr, { 3, 0 }));
    EXPECT_TRUE(delegate.onDragEnded(nullptr, {}));
    EXPECT_EQ(log, (Log { "exit Busy", "delete Busy", "enter Idle", "tap Idle 3", "dragEnded Idle" }));
}

TEST(StateMachine, DelegateUpdateAppliesOneChangePerFrame)
{
    Log log;
    StateIsoNodeInteractionDelegate delegate;
    delegate.changeState(new RecordingState("A", log));
    delegate.changeState(new RecordingState("B", log));
    // Four operations queued: the state is updated only on the frame after the last one.
    const std::vector<Log> frames = {
        {},
        { "enter A" },
        { "exit A", "delete A" },
        { "enter B", "update B" },
        { "update B" },
    };
    const std::vector<bool> answers = { false, false, false, true, true };
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE(frame);
        log.clear();
        EXPECT_EQ(delegate.update(nullptr, 0.016f), answers[frame]);
        EXPECT_EQ(log, frames[frame]);
    }
}

TEST(StateMachine, DelegateSetDefaultStateAppliesQueuedChangesFirst)
{
    Log log;
    StateIsoNodeInteractionDelegate delegate;
    delegate.changeState(new RecordingState("A", log));
    delegate.changeState(new RecordingState("B", log));
    delegate.setDefaultState(new RecordingState("D", log, false));
    // Both changes ran at the call; the default waits below B and is not entered.
    EXPECT_EQ(log, (Log { "enter A", "exit A", "delete A", "enter B" }));
    EXPECT_EQ(delegate.getStateMachine().pendingOperationCount(), 2u);
    delegate.applyPendingStateChanges();
    EXPECT_EQ(delegate.getCurrentState()->onTap(nullptr, { 1, 0 }), true);
    EXPECT_EQ(log.back(), "tap B 1");
    delegate.popState();
    delegate.applyPendingStateChanges();
    EXPECT_EQ(log.back(), "enter D");
}

} // namespace
} // namespace ostrel
