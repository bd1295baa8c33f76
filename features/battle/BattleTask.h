#pragma once

#include <memory>

// One step of a battle's flow. A task holds the task that follows it: starting discards
// a successor it still holds from an earlier run, finishing hands the successor to the
// caller, which runs it next. Main thread.
class BattleTask {
public:
    virtual ~BattleTask() = default;

    void start();
    std::unique_ptr<BattleTask> finish();

    void setSuccessor(std::unique_ptr<BattleTask> next) { successor = std::move(next); }
    bool isStarted() const { return started; }

protected:
    virtual void onStart() { }
    virtual void onFinish() { }

private:
    std::unique_ptr<BattleTask> successor;
    bool started = false;
};
