#include "ostrel/dispatch/ThreadDispatcher.h"

#include <chrono>
#include <pthread.h>

namespace ostrel {

ThreadDispatcher::ThreadDispatcher(std::string name_, double intervalSeconds, int threadCount)
    : Dispatcher(intervalSeconds > 0)
    , name(std::move(name_))
    , interval(intervalSeconds)
    , workerCount(threadCount > 0 ? static_cast<size_t>(threadCount) : 1)
{
    const size_t count = workerCount;
    const std::string osName = osThreadName(name);
    threads.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        threads.emplace_back([this] { workerLoop(); });
        pthread_setname_np(threads.back().native_handle(), osName.c_str());
    }
}

ThreadDispatcher::~ThreadDispatcher()
{
    shutdown();
}

std::string ThreadDispatcher::osThreadName(const std::string& full)
{
    return full.substr(0, 15);
}

void ThreadDispatcher::update()
{
    std::lock_guard lock(wakeMutex);
    // A token, not just a notification: a worker that is busy running right now must
    // still run once more instead of sleeping through the request.
    if (wakeTokens < workerCount)
        ++wakeTokens;
    wakeCondition.notify_one();
}

void ThreadDispatcher::resume()
{
    Dispatcher::resume();
    std::lock_guard lock(wakeMutex);
    wakeTokens = workerCount;
    wakeCondition.notify_all();
}

bool ThreadDispatcher::isIdle()
{
    std::lock_guard lock(wakeMutex);
    return sleeping == workerCount && wakeTokens == 0;
}

void ThreadDispatcher::setInterval(double seconds)
{
    interval = seconds;
}

void ThreadDispatcher::onQueued()
{
    if (interval.load() <= 0)
        update();
}

void ThreadDispatcher::workerLoop()
{
    while (!isShutdown()) {
        run();
        std::unique_lock lock(wakeMutex);
        if (isShutdown())
            break;
        if (wakeTokens > 0) {
            --wakeTokens;
            continue;
        }
        const auto woken = [this] { return wakeTokens > 0 || isShutdown(); };
        const double seconds = interval.load();
        ++sleeping;
        if (seconds > 0) {
            wakeCondition.wait_for(lock, std::chrono::duration<double>(seconds), woken);
        } else if (isPaused() || !registry.hasIdle()) {
            // Nothing to do (or not allowed to): sleep until a dispatch, resume or
            // shutdown wakes us.
            wakeCondition.wait(lock, woken);
        }
        --sleeping;
        if (wakeTokens > 0)
            --wakeTokens;
    }
}

void ThreadDispatcher::onShutdown()
{
    Dispatcher::onShutdown();
    {
        std::lock_guard lock(wakeMutex);
        wakeCondition.notify_all();
    }
    for (auto& thread : threads) {
        if (!thread.joinable())
            continue;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // shut down from one of its own tasks: cannot join itself
        else
            thread.join();
    }
    threads.clear();
}

} // namespace ostrel
