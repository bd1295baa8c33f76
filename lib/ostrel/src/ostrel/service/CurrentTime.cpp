#include "ostrel/service/CurrentTime.h"

#include <chrono>
#include <mutex>

namespace ostrel {

namespace {

std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<int64_t()>& provider()
{
    static std::function<int64_t()> value;
    return value;
}

} // namespace

int64_t getCurrentTime()
{
    std::function<int64_t()> current;
    {
        std::lock_guard lock(providerMutex());
        current = provider();
    }
    if (current)
        return current();
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void setTimeProvider(std::function<int64_t()> value)
{
    std::lock_guard lock(providerMutex());
    provider() = std::move(value);
}

} // namespace ostrel
