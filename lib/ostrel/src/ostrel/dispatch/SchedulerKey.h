#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// The key under which a scheduling client registers its callbacks with the global
// scheduler; the key object's address is the owner, so two clients may use the same
// text. Destroying the key removes every entry registered under it, and only those.
class SchedulerKey : public std::string {
public:
    SchedulerKey() = default;
    SchedulerKey(std::string text)
        : std::string(std::move(text))
    {
    }
    SchedulerKey(const char* text)
        : std::string(text)
    {
    }
    SchedulerKey(const SchedulerKey&) = delete;
    SchedulerKey& operator=(const SchedulerKey&) = delete;
    ~SchedulerKey();
};

// Helpers over the global scheduler; without one (or after its shutdown) they register
// nothing.
void scheduleAt(const SchedulerKey& key, std::function<void()> callback, int64_t timestamp);
void rescheduleAt(const SchedulerKey& key, std::function<void()> callback, int64_t timestamp);
void scheduleAfter(
    const SchedulerKey& key, std::function<void(float)> callback, float delay, int repetitions);
void rescheduleAfter(
    const SchedulerKey& key, std::function<void(float)> callback, float delay, int repetitions);
void scheduleNow(const SchedulerKey& key, std::function<void(float)> callback);
void rescheduleNow(const SchedulerKey& key, std::function<void(float)> callback);
void unschedule(const SchedulerKey& key);
bool isScheduled(const SchedulerKey& key);

} // namespace ostrel
