#include "kiln/extensions/skeleton/StringHash.h"

#include <cstring>

namespace kiln::extension::skeleton {

namespace {

constexpr uint32_t rotl(uint32_t x, int r)
{
    return (x << r) | (x >> (32 - r));
}

// Blocks are read byte by byte (little-endian), so aligned and unaligned input agree.
uint32_t loadBlock(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

uint32_t stringHash(std::string_view text, uint32_t seed)
{
    constexpr uint32_t c1 = 0xcc9e2d51;
    constexpr uint32_t c2 = 0x1b873593;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const size_t len = text.size();
    const size_t blocks = len / 4;
    uint32_t h = seed;

    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k = loadBlock(data + i * 4);
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }

    const unsigned char* tail = data + blocks * 4;
    uint32_t k = 0;
    switch (len & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        break;
    default:
        break;
    }

    h ^= uint32_t(len);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

} // namespace kiln::extension::skeleton
