#include "ostrel/util/Random.h"

#include <cassert>
#include <cstdio> // snprintf

namespace ostrel {

std::mt19937& globalRandomEngine()
{
    static std::mt19937 engine { std::random_device {}() };
    return engine;
}

std::mutex& globalRandomMutex()
{
    static std::mutex mutex;
    return mutex;
}

float randomFloat(float min, float max)
{
    uint32_t draw;
    {
        std::lock_guard lock(globalRandomMutex());
        draw = static_cast<uint32_t>(globalRandomEngine()());
    }
    // The top 24 bits keep u exactly representable and below 1.
    const float u = static_cast<float>(draw >> 8) / 16777216.0f;
    return min + u * (max - min);
}

uint64_t randomUint64()
{
    std::lock_guard lock(globalRandomMutex());
    auto& engine = globalRandomEngine();
    const uint64_t high = engine();
    return (high << 32) | static_cast<uint64_t>(engine());
}

std::string generateUuid()
{
    uint64_t a = randomUint64();
    uint64_t b = randomUint64();
    a = (a & ~0x000000000000f000ULL) | 0x0000000000004000ULL; // version 4
    b = (b & ~0xc000000000000000ULL) | 0x8000000000000000ULL; // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
        static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>(a & 0xffff),
        static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

uint32_t SeededRandom::nextInRange(uint32_t min, uint32_t max)
{
    if (max < min || (min == 0 && max == UINT32_MAX)) {
        assert(!"SeededRandom::nextInRange: empty or whole 32-bit range");
        return min;
    }
    state = static_cast<uint32_t>((uint64_t(state) * 48271u) % 2147483647u);
    return min + state % (max - min + 1);
}

} // namespace ostrel
