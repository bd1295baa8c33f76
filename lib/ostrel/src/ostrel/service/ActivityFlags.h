#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel {

// Process-wide bits telling what background work is under way (the crash reporter and
// the lifecycle code read them). Any thread: bits are set with an atomic or and cleared
// with an atomic and of their complement.
namespace ActivityFlag {
// Set while the framework's services are being set up (Services::initialize).
inline constexpr uint32_t FrameworkStartUp = 1u << 1;
// Set while the framework's services are being shut down (Services::shutdown).
inline constexpr uint32_t FrameworkShutdown = 1u << 2;
// Set while the asset manager has at least one download running.
inline constexpr uint32_t AssetDownloads = 1u << 3;
} // namespace ActivityFlag

std::atomic<uint32_t>& activityFlags();
void setActivityFlag(uint32_t bits);
void clearActivityFlag(uint32_t bits);
bool hasActivityFlag(uint32_t bits);

// Sets its bits for its lifetime: created, the bits are set; destroyed, cleared.
class ActivityScope {
public:
    explicit ActivityScope(uint32_t bits_)
        : bits(bits_)
    {
        setActivityFlag(bits);
    }
    ~ActivityScope() { clearActivityFlag(bits); }
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

private:
    uint32_t bits;
};

} // namespace ostrel
