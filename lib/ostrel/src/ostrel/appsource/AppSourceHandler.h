#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"

#include <memory>

namespace ostrel {

class Scheduler;

// Announces the current app source once, one second after the application finished
// launching or came back to the foreground, so listeners still setting themselves up
// receive it. A new activation restarts the wait; the background clears the source.
// Main thread only (lifecycle calls and scheduler callbacks).
class AppSourceHandler : public BaseService<AppSourceHandler>, public Service {
public:
    static constexpr float kDelaySeconds = 1.0f;
    static constexpr const char* kScheduleKey = "waitSource";

    AppSourceHandler() = default;
    ~AppSourceHandler() override;

    // Keeps the scheduler and connects to the launch, foreground and background signals.
    void init(std::shared_ptr<Scheduler> scheduler);
    // Launch and foreground.
    void onAppActive();
    void onAppBackground();
    void announce();

protected:
    void onShutdown() override;

private:
    std::shared_ptr<Scheduler> scheduler;
    // Released in reverse: background first, then foreground, then launch.
    ScopedSignalConnection launchConnection;
    ScopedSignalConnection foregroundConnection;
    ScopedSignalConnection backgroundConnection;
};

} // namespace ostrel
