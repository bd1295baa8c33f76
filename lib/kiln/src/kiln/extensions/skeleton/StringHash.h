#pragma once

#include <cstdint>
#include <string_view>

namespace kiln::extension::skeleton {

// MurmurHash3, x86 32-bit variant, over the text's bytes (no terminator). Skeleton
// classes key parts, frames and animations by it with seed 0; several texts are hashed
// together by passing the previous result as the next seed.
uint32_t stringHash(std::string_view text, uint32_t seed = 0);

// The id of a name in the skeleton formats: stringHash with seed 0.
inline uint32_t hashName(std::string_view name)
{
    return stringHash(name, 0);
}

} // namespace kiln::extension::skeleton
