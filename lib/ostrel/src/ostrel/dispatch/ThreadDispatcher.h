#pragma once

#include "ostrel/dispatch/Dispatcher.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {

// A dispatcher whose tasks run on its own named worker threads. With interval 0 a
// dispatch wakes one worker at once and idle workers sleep until woken; with a positive
// interval the workers run the queue on every tick (and at once on update()). Shutdown
// cancels the queue, wakes and joins every worker; a running task finishes first.
// The OS thread name is cut to 15 bytes (the kernel's limit); getName() keeps the
// full name for logs.
class ThreadDispatcher : public Dispatcher {
public:
    ThreadDispatcher(std::string name, double intervalSeconds, int threadCount);
    ~ThreadDispatcher() override;

    // Wakes one worker; runs nothing on the calling thread.
    void update() override;
    void resume() override;
    void setInterval(double seconds);
    double getInterval() const { return interval.load(); }
    const std::string& getName() const { return name; }
    int getThreadCount() const { return static_cast<int>(workerCount); }
    // Every worker is asleep and no wake-up is pending (a test and diagnostics aid).
    bool isIdle();

    // The name the OS is given for a worker of this dispatcher.
    static std::string osThreadName(const std::string& name);

protected:
    void onQueued() override;
    void onShutdown() override;

private:
    void workerLoop();

    const std::string name;
    std::atomic<double> interval;
    const size_t workerCount;
    std::vector<std::thread> threads;
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    size_t wakeTokens = 0; // guarded by wakeMutex
    size_t sleeping = 0; // guarded by wakeMutex
};

} // namespace ostrel
