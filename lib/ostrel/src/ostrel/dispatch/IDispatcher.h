#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/service/Service.h"

#include <functional>

namespace ostrel {

// A task queue: tasks are handed in from any thread and run later on the dispatcher's
// own thread(s). Every task is tracked by a petition through which it can be cancelled
// and waited for. After shutdown every dispatch answers the finished "Service shutdown"
// petition and the task never runs.
class IDispatcher : public BaseService<IDispatcher>, public Service {
public:
    // Runs the task once.
    virtual Petition dispatch(std::function<void()> task) = 0;
    // Runs the task once, handing it its petition (to watch for cancellation).
    virtual Petition dispatchWithPetition(std::function<void(Petition&)> task) = 0;
    // Runs the task on every run until it answers true (or its petition is cancelled).
    virtual Petition dispatchRepeating(std::function<bool(Petition&)> task) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Cancels every queued and running task; with wait, returns only after the running
    // tasks have ended. Returns whether anything was cancelled.
    virtual bool cancelQueued(bool wait) = 0;
    bool cancelAll(bool wait) { return cancelQueued(wait); }
    // Runs what is due (worker dispatchers: wakes a worker).
    virtual void update() = 0;
};

} // namespace ostrel
