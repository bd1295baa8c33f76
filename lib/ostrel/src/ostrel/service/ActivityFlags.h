#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel {

// Process-wide bits telling what background work is under way (the crash reporter and
// the lifecycle code read them). Any thread: bits are set with an atomic or and cleared
// with an atomic and of their complement.
namespace ActivityFlag {
// Set while the asset manager has at least one download running.
inline constexpr uint32_t AssetDownloads = 1u << 3;
} // namespace ActivityFlag

std::atomic<uint32_t>& activityFlags();
void setActivityFlag(uint32_t bits);
void clearActivityFlag(uint32_t bits);
bool hasActivityFlag(uint32_t bits);

} // namespace ostrel
