#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// One stage of the game-load pipeline. start() resets the progress and marks the step
// running, then runs the step's work; the step is done once its progress reaches 1.0
// (finish()). The manager that owns the step is told through the completion listener
// on whatever thread the step finished; the manager hands that on to the main thread.
// start and the step's own work run on the main thread; finish and the completion
// setter may be called from any thread (state and progress are atomic).
class Step {
public:
    enum class State : int32_t { Idle = 0, Running = 1, Done = 2 };

    explicit Step(std::string name);
    virtual ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // Resets the progress to 0 and the state to running, then runs the step's work.
    void start();
    // Marks the step completed: progress 1.0, state done. Finishing again sets the same
    // values and tells the listener nothing new.
    void finish();
    // The completion setter: stores the progress capped at 1.0; a value of at least 1.0
    // makes the step done.
    virtual void setProgress(float progress);

    float getProgress() const { return progress.load(); }
    State getState() const { return state.load(); }
    bool isRunning() const { return getState() == State::Running; }
    bool isDone() const { return getState() == State::Done; }
    const std::string& getName() const { return name; }

    // The owner's listener, called once each time the step becomes done.
    void setCompletionListener(std::function<void(Step&)> listener)
    {
        completionListener = std::move(listener);
    }

protected:
    // The step's work; the base has none.
    virtual void run() { }

private:
    const std::string name;
    std::atomic<float> progress { 0.0f };
    std::atomic<State> state { State::Idle };
    std::function<void(Step&)> completionListener;
};

// The error codes and result record of a step, specialised by the steps that have
// their own.
template <typename T> struct StepError {
    using Error = int32_t;
};
template <typename T> struct StepResult {
    struct Result { };
};

class Error;

// A step that the game finishes itself: starting it hands it to the game control,
// which calls finish() when the game is ready (at once, or later).
class IGameControlledStep {
public:
    using GameControl = std::function<void(Step&)>;
    virtual ~IGameControlledStep() = default;
    virtual void setGameControl(GameControl control) = 0;
};

// A step that the game configures when it starts.
template <typename T> class IConfigurableStep {
public:
    using Callback = std::function<void(T&)>;
    virtual ~IConfigurableStep() = default;
    virtual void setOnStart(Callback callback) = 0;
    virtual void setOnConfigure(Callback callback) = 0;
};

// A step that reports its failures.
template <typename T> class IErrorThrowerStep {
public:
    using Callback = std::function<void(typename StepError<T>::Error, const Error&)>;
    virtual ~IErrorThrowerStep() = default;
    virtual void setOnError(Callback callback) = 0;
};

// A step that hands on its result.
template <typename T> class IResultDataStep {
public:
    using Callback = std::function<void(typename StepResult<T>::Result&)>;
    virtual ~IResultDataStep() = default;
    virtual void setOnResult(Callback callback) = 0;
};

} // namespace ostrel
