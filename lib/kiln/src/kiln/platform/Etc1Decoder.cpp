#include "kiln/platform/Etc1Decoder.h"

#include <algorithm>

namespace kiln {

namespace {

constexpr int kModifiers[8][4] = {
    { 2, 8, -2, -8 },
    { 5, 17, -5, -17 },
    { 9, 29, -9, -29 },
    { 13, 42, -13, -42 },
    { 18, 60, -18, -60 },
    { 24, 80, -24, -80 },
    { 33, 106, -33, -106 },
    { 47, 183, -47, -183 },
};

uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
int extend4(int v)
{
    return (v << 4) | v;
}
int extend5(int v)
{
    return (v << 3) | (v >> 2);
}
// A 3-bit two's-complement delta.
int delta3(int v)
{
    return v >= 4 ? v - 8 : v;
}

// Decodes one block into 16 RGB triples, indexed [y][x].
void decodeBlock(const uint8_t* b, uint8_t rgb[4][4][3])
{
    const uint32_t high = (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    const uint32_t low = (static_cast<uint32_t>(b[4]) << 24) | (b[5] << 16) | (b[6] << 8) | b[7];
    const bool diff = (high >> 1) & 1;
    const bool flip = high & 1;
    const int table1 = (high >> 5) & 7;
    const int table2 = (high >> 2) & 7;

    int base1[3], base2[3];
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 24 - ch * 8; // R at bits 63-56, G at 55-48, B at 47-40
        const int byte = (high >> shift) & 0xFF;
        if (diff) {
            const int b5 = byte >> 3;
            base1[ch] = extend5(b5);
            base2[ch] = extend5((b5 + delta3(byte & 7)) & 0x1F);
        } else {
            base1[ch] = extend4(byte >> 4);
            base2[ch] = extend4(byte & 0x0F);
        }
    }

    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            const int bit = x * 4 + y;
            const int index = (((low >> (bit + 16)) & 1) << 1) | ((low >> bit) & 1);
            const bool second = flip ? y >= 2 : x >= 2;
            const int* base = second ? base2 : base1;
            const int mod = kModifiers[second ? table2 : table1][index];
            for (int ch = 0; ch < 3; ++ch)
                rgb[y][x][ch] = clampByte(base[ch] + mod);
        }
    }
}

} // namespace

int decodeEtc1Image(
    const uint8_t* blocks, uint8_t* out, uint32_t width, uint32_t height, int pixelSize, uint32_t stride)
{
    if (pixelSize != 2 && pixelSize != 3)
        return -1;
    if (!blocks || !out)
        return -1;
    uint8_t rgb[4][4][3];
    const uint8_t* block = blocks;
    for (uint32_t by = 0; by < height; by += 4) {
        for (uint32_t bx = 0; bx < width; bx += 4, block += 8) {
            decodeBlock(block, rgb);
            const uint32_t rows = std::min<uint32_t>(4, height - by);
            const uint32_t cols = std::min<uint32_t>(4, width - bx);
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* dst
                    = out + static_cast<size_t>(by + y) * stride + static_cast<size_t>(bx) * pixelSize;
                for (uint32_t x = 0; x < cols; ++x, dst += pixelSize) {
                    const uint8_t* p = rgb[y][x];
                    if (pixelSize == 3) {
                        dst[0] = p[0];
                        dst[1] = p[1];
                        dst[2] = p[2];
                    } else {
                        const uint16_t word
                            = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
                        dst[0] = static_cast<uint8_t>(word & 0xFF);
                        dst[1] = static_cast<uint8_t>(word >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

} // namespace kiln
