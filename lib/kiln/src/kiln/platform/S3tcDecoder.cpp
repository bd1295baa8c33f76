#include "kiln/platform/S3tcDecoder.h"

#include "kiln/platform/LittleEndian.h"

#include <cstring>

namespace kiln {

namespace {

// Red and blue are widened without bit replication, green with its two top bits
// copied into the two low bits (this is how the stored textures were authored).
void widen565(uint16_t c, uint8_t out[3])
{
    const unsigned g = (c >> 5) & 0x3F;
    out[0] = static_cast<uint8_t>(((c >> 11) & 0x1F) << 3);
    out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<uint8_t>((c & 0x1F) << 3);
}

// Decodes the 8-byte colour part of a block into 16 RGBA pixels (row order).
void decodeColourBlock(const uint8_t* block, bool dxt1, uint8_t rgba[64])
{
    const uint16_t c0 = readLe16(block);
    const uint16_t c1 = readLe16(block + 2);
    uint8_t palette[4][4];
    widen565(c0, palette[0]);
    widen565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    if (!dxt1 || c0 > c1) {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = static_cast<uint8_t>(((2 * palette[0][ch] + palette[1][ch]) * 21) >> 6);
            palette[3][ch] = static_cast<uint8_t>(((palette[0][ch] + 2 * palette[1][ch]) * 21) >> 6);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            palette[2][ch] = static_cast<uint8_t>((palette[0][ch] + palette[1][ch]) / 2);
            palette[3][ch] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
    const uint32_t indices = readLe32(block + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(rgba + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

} // namespace

namespace s3tc {

void alphaPalette(uint8_t a0, uint8_t a1, uint8_t out[8])
{
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            out[1 + i] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (int i = 1; i <= 4; ++i)
            out[1 + i] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
        out[6] = 0;
        out[7] = 255;
    }
}

void decodeAlphaBlock(const uint8_t* block, bool interpolated, uint8_t rgba[64])
{
    if (!interpolated) {
        for (int i = 0; i < 16; ++i) {
            const uint8_t nibble = static_cast<uint8_t>((block[i / 2] >> ((i & 1) * 4)) & 0x0F);
            rgba[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
        }
        return;
    }
    uint8_t palette[8];
    alphaPalette(block[0], block[1], palette);
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        rgba[i * 4 + 3] = palette[(bits >> (3 * i)) & 7];
}

} // namespace s3tc

void decodeS3tc(const uint8_t* blocks, uint8_t* pixels, int width, int height, S3tcVariant variant)
{
    if (!blocks || !pixels || width <= 0 || height <= 0)
        return;
    const int blockBytes = variant == S3tcVariant::DXT1 ? 8 : 16;
    const int across = width / 4;
    const int down = height / 4;
    uint8_t rgba[64];
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            const uint8_t* block = blocks + (static_cast<size_t>(by) * across + bx) * blockBytes;
            if (variant == S3tcVariant::DXT1) {
                decodeColourBlock(block, true, rgba);
            } else {
                decodeColourBlock(block + 8, false, rgba);
                s3tc::decodeAlphaBlock(block, variant == S3tcVariant::DXT5, rgba);
            }
            for (int row = 0; row < 4; ++row) {
                uint8_t* dst = pixels + ((static_cast<size_t>(by) * 4 + row) * width + bx * 4) * 4;
                std::memcpy(dst, rgba + row * 16, 16);
            }
        }
    }
}

} // namespace kiln
