#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ostrel {

// Whether some key occurs twice among `count` keys, `keyAt(i)` giving the i-th as a
// string_view. Small sets compare every pair; larger ones go through an open-addressed
// table of positions, kept in `table` so that a caller checking many sets allocates it
// once.
template <class KeyAt> bool hasRepeatedKey(size_t count, KeyAt&& keyAt, std::vector<uint32_t>& table)
{
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (keyAt(i) == keyAt(j))
                    return true;
            }
        }
        return false;
    }
    size_t slots = 64;
    while (slots < count * 2)
        slots *= 2;
    const size_t mask = slots - 1;
    table.assign(slots, UINT32_MAX);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = keyAt(i);
        for (size_t slot = std::hash<std::string_view> {}(key)&mask;; slot = (slot + 1) & mask) {
            const uint32_t held = table[slot];
            if (held == UINT32_MAX) {
                table[slot] = static_cast<uint32_t>(i);
                break;
            }
            if (keyAt(held) == key)
                return true;
        }
    }
    return false;
}

} // namespace ostrel
