#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace ostrel {

// The process-wide MT19937, created on first use and seeded once from the system's
// non-deterministic source. It is shared: draw from it only while holding
// globalRandomMutex() (the helpers below do), so any thread may use them.
std::mt19937& globalRandomEngine();
std::mutex& globalRandomMutex();

// min + u * (max - min) with u in [0, 1) drawn with 24 bits of precision; the bounds
// are not sorted, so min 5 and max 1 give a value in (1, 5].
float randomFloat(float min, float max);
// One uniform 64-bit draw.
uint64_t randomUint64();
// A random version-4 UUID: 36 lower-case characters, 8-4-4-4-12.
std::string generateUuid();

} // namespace ostrel
