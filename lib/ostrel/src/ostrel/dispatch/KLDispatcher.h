#pragma once

#include "ostrel/dispatch/Dispatcher.h"

#include "kiln/base/RefPtr.h"
#include "kiln/base/Scheduler.h"

#include <memory>
#include <mutex>

namespace ostrel {

// The main-thread dispatcher: work posted from any thread runs on the main thread when
// update() is called, once per frame from the engine's scheduler (see start), in
// dispatch order. Each run takes the tasks that were queued when it started; a task
// queued by a task runs in the next frame. start, pause, resume and shutdown belong to
// the main thread. While started, the engine's per-frame entry holds a shared handle of
// the dispatcher; shutdown releases it.
class KLDispatcher : public Dispatcher, public std::enable_shared_from_this<KLDispatcher> {
public:
    KLDispatcher();
    ~KLDispatcher() override;

    static std::shared_ptr<KLDispatcher> create();

    // Registers the per-frame run with the engine's scheduler at `priority`, not paused.
    // Ignored after shutdown or when already started.
    void start(kiln::Scheduler* scheduler, int priority);
    bool isStarted() const;
    // Started: pause and resume the per-frame entry; otherwise the queue's paused flag.
    void pause() override;
    void resume() override;

protected:
    void onShutdown() override;

private:
    mutable std::mutex startMutex;
    kiln::RefPtr<kiln::Scheduler> scheduler;
};

} // namespace ostrel
