#include "kiln/platform/AtitcDecoder.h"

#include "kiln/platform/LittleEndian.h"
#include "kiln/platform/S3tcDecoder.h"

#include <algorithm>
#include <cstring>

namespace kiln {

namespace {

uint8_t widen6(unsigned g)
{
    return static_cast<uint8_t>((g << 2) | (g >> 4));
}

void decodeColourBlock(const uint8_t* block, uint8_t rgba[64])
{
    const uint16_t e0 = readLe16(block);
    const uint16_t e1 = readLe16(block + 2);
    uint8_t c0[3], c1[3];
    c0[0] = static_cast<uint8_t>((e0 & 0x1F) << 3);
    c0[1] = widen6((e0 >> 4) & 0x3F);
    c0[2] = static_cast<uint8_t>(((e0 >> 10) & 0x1F) << 3);
    c1[0] = static_cast<uint8_t>((e1 & 0x1F) << 3);
    c1[1] = widen6((e1 >> 5) & 0x3F);
    c1[2] = static_cast<uint8_t>(((e1 >> 11) & 0x1F) << 3);

    uint8_t palette[4][4];
    if (e0 & 0x8000) {
        // The colour one below c0 saturates at 0 rather than wrapping round.
        for (int ch = 0; ch < 3; ++ch) {
            palette[0][ch] = 0;
            palette[1][ch] = static_cast<uint8_t>(std::max(0, c0[ch] - c1[ch] / 4));
            palette[2][ch] = c0[ch];
            palette[3][ch] = c1[ch];
        }
        palette[0][3] = 0;
        palette[1][3] = palette[2][3] = palette[3][3] = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            palette[0][ch] = c0[ch];
            palette[1][ch] = static_cast<uint8_t>(((2 * c0[ch] + c1[ch]) * 21) >> 6);
            palette[2][ch] = static_cast<uint8_t>(((c0[ch] + 2 * c1[ch]) * 21) >> 6);
            palette[3][ch] = c1[ch];
        }
        palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
    }
    const uint32_t indices = readLe32(block + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(rgba + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

} // namespace

void decodeAtitc(const uint8_t* blocks, uint8_t* pixels, int width, int height, AtitcVariant variant)
{
    if (!blocks || !pixels || width <= 0 || height <= 0)
        return;
    const int blockBytes = variant == AtitcVariant::RGB ? 8 : 16;
    const int across = width / 4;
    const int down = height / 4;
    uint8_t rgba[64];
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            const uint8_t* block = blocks + (static_cast<size_t>(by) * across + bx) * blockBytes;
            if (variant == AtitcVariant::RGB) {
                decodeColourBlock(block, rgba);
            } else {
                decodeColourBlock(block + 8, rgba);
                s3tc::decodeAlphaBlock(block, variant == AtitcVariant::InterpolatedAlpha, rgba);
            }
            for (int row = 0; row < 4; ++row) {
                uint8_t* dst = pixels + ((static_cast<size_t>(by) * 4 + row) * width + bx * 4) * 4;
                std::memcpy(dst, rgba + row * 16, 16);
            }
        }
    }
}

} // namespace kiln
