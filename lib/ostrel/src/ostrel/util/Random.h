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
// The minimal standard linear congruential generator (multiplier 48271, modulus
// 2^31 - 1) with one 32-bit state, for draws that must repeat from a known seed. Seeding
// belongs to the owner. Not safe to share between threads without the owner's lock.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed = 1)
        : state(seed)
    {
    }
    uint32_t getState() const { return state; }
    void setState(uint32_t value) { state = value; }
    // Advances the state once and answers min + state mod (max - min + 1). A range with
    // max < min, or the whole 32-bit range, is refused: it asserts in debug builds and
    // answers min without advancing.
    uint32_t nextInRange(uint32_t min, uint32_t max);

private:
    uint32_t state;
};

// A random version-4 UUID: 36 lower-case characters, 8-4-4-4-12.
std::string generateUuid();

} // namespace ostrel
