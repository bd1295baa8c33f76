#pragma once

// Writes touch-mask files from rows of text ('#' a solid cell, anything else empty),
// top row first, in the packed form (magic word, version, reserved, width, height, then
// each row's words: bits from the most significant down, the low width mod 32 bits in a
// row's last word) and in the raw form (one byte per cell).

#include <cstdint>
#include <string>
#include <vector>

namespace brimvale::test {

inline void appendMaskWord(std::string& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(word >> (8 * i) & 0xFF));
}

inline std::string packedMask(const std::vector<std::string>& rows, uint32_t version = 1)
{
    const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows.front().size());
    std::string out;
    appendMaskWord(out, 0x2DAD6846);
    appendMaskWord(out, version);
    appendMaskWord(out, 0);
    appendMaskWord(out, width);
    appendMaskWord(out, static_cast<uint32_t>(rows.size()));
    for (const std::string& row : rows) {
        for (uint32_t start = 0; start < width; start += 32) {
            const uint32_t bits = width - start < 32 ? width - start : 32;
            uint32_t word = 0;
            for (uint32_t i = 0; i < bits; ++i) {
                if (row[start + i] == '#')
                    word |= 1u << (bits - 1 - i);
            }
            appendMaskWord(out, word);
        }
    }
    return out;
}

inline std::string rawMask(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& row : rows)
        for (char cell : row)
            out.push_back(cell == '#' ? '\x01' : '\0');
    return out;
}

} // namespace brimvale::test
