#include "kiln/platform/PvrtcDecoder.h"

#include "kiln/platform/LittleEndian.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kiln {

namespace {

struct Colour {
    int r, g, b, a; // widened to 8 bits
};

int widen5(int v)
{
    return (v << 3) | (v >> 2);
}
int widen4(int v)
{
    return (v << 4) | v;
}
int widen3(int v)
{
    return (v << 5) | (v << 2) | (v >> 1);
}

// Colour A: bit 0 is the mode bit, so its blue has one bit less than colour B's.
Colour colourA(uint32_t word)
{
    if (word & 0x8000) {
        const int b4 = (word >> 1) & 0xF;
        return { widen5((word >> 10) & 0x1F), widen5((word >> 5) & 0x1F), widen5((b4 << 1) | (b4 >> 3)),
            255 };
    }
    const int b3 = (word >> 1) & 0x7;
    return { widen4((word >> 8) & 0xF), widen4((word >> 4) & 0xF), widen4((b3 << 1) | (b3 >> 2)),
        widen3((word >> 12) & 0x7) };
}

Colour colourB(uint32_t word)
{
    const uint32_t c = word >> 16;
    if (c & 0x8000)
        return { widen5((c >> 10) & 0x1F), widen5((c >> 5) & 0x1F), widen5(c & 0x1F), 255 };
    return { widen4((c >> 8) & 0xF), widen4((c >> 4) & 0xF), widen4(c & 0xF), widen3((c >> 12) & 0x7) };
}

int log2u(uint32_t v)
{
    int n = 0;
    while ((1u << (n + 1)) <= v)
        ++n;
    return n;
}

struct Block {
    uint32_t modulation;
    uint32_t colour;
};

} // namespace

namespace pvrtc {

size_t levelSize(int width, int height, bool is2bpp)
{
    const int blockWidth = is2bpp ? 8 : 4;
    const size_t across = static_cast<size_t>(std::max(2, width / blockWidth));
    const size_t down = static_cast<size_t>(std::max(2, height / 4));
    return across * down * 8;
}

uint32_t twiddledIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t minDim = std::min(blocksX, blocksY);
    uint32_t result = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < minDim; bit <<= 1) {
        if (y & bit)
            result |= 1u << shift;
        ++shift;
        if (x & bit)
            result |= 1u << shift;
        ++shift;
    }
    const int minBits = log2u(minDim);
    const uint32_t larger = blocksX > blocksY ? x : y;
    result |= (larger >> minBits) << shift;
    return result;
}

} // namespace pvrtc

uint8_t* decompressPvrtc(const uint8_t* data, int width, int height, bool is2bpp)
{
    if (!data || width <= 0 || height <= 0)
        return nullptr;
    const int blockWidth = is2bpp ? 8 : 4;
    const int blockHeight = 4;
    const int blocksX = std::max(2, width / blockWidth);
    const int blocksY = std::max(2, height / blockHeight);

    // Blocks in grid order, and per-pixel weights (0..8) over the whole grid area.
    std::vector<Block> blocks(static_cast<size_t>(blocksX) * blocksY);
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const uint8_t* p = data + static_cast<size_t>(pvrtc::twiddledIndex(bx, by, blocksX, blocksY)) * 8;
            blocks[static_cast<size_t>(by) * blocksX + bx] = { readLe32(p), readLe32(p + 4) };
        }
    }
    const int gridW = blocksX * blockWidth;
    const int gridH = blocksY * blockHeight;
    // Weight 8 * (B share); -1 marks a punch-through pixel (weight 4, alpha 0).
    std::vector<int> weight(static_cast<size_t>(gridW) * gridH, 0);
    std::vector<bool> punch(weight.size(), false);
    std::vector<bool> interpolate(weight.size(), false);
    static constexpr int kStandard[4] = { 0, 3, 5, 8 };
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const Block& blk = blocks[static_cast<size_t>(by) * blocksX + bx];
            const bool mode = blk.colour & 1;
            for (int py = 0; py < blockHeight; ++py) {
                for (int px = 0; px < blockWidth; ++px) {
                    const size_t at
                        = static_cast<size_t>(by * blockHeight + py) * gridW + bx * blockWidth + px;
                    if (!is2bpp) {
                        const int v = (blk.modulation >> ((py * 4 + px) * 2)) & 3;
                        if (mode) {
                            weight[at] = v == 0 ? 0 : (v == 3 ? 8 : 4);
                            punch[at] = v == 2;
                        } else {
                            weight[at] = kStandard[v];
                        }
                    } else if (!mode) {
                        weight[at] = ((blk.modulation >> (py * 8 + px)) & 1) ? 8 : 0;
                    } else if (((px + py) & 1) == 0) {
                        const int v = (blk.modulation >> (((py * 8 + px) / 2) * 2)) & 3;
                        weight[at] = kStandard[v];
                    } else {
                        interpolate[at] = true;
                    }
                }
            }
        }
    }
    if (is2bpp) {
        // Pixels between the stored checkerboard values take the mean of their four
        // neighbours (which are all stored ones), wrapping at the grid's edges.
        for (int y = 0; y < gridH; ++y) {
            for (int x = 0; x < gridW; ++x) {
                const size_t at = static_cast<size_t>(y) * gridW + x;
                if (!interpolate[at])
                    continue;
                const int l = weight[static_cast<size_t>(y) * gridW + (x + gridW - 1) % gridW];
                const int r = weight[static_cast<size_t>(y) * gridW + (x + 1) % gridW];
                const int u = weight[static_cast<size_t>((y + gridH - 1) % gridH) * gridW + x];
                const int d = weight[static_cast<size_t>((y + 1) % gridH) * gridW + x];
                weight[at] = (l + r + u + d + 2) / 4;
            }
        }
    }

    auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
    if (!out)
        return nullptr;
    const int total = blockWidth * blockHeight;
    for (int y = 0; y < height; ++y) {
        // The block whose centre lies at or above/left of the pixel, and the offset.
        const int sy = y % gridH - blockHeight / 2;
        const int by0 = (sy < 0 ? (sy - blockHeight + 1) : sy) / blockHeight;
        const int dy = sy - by0 * blockHeight;
        const int rowA = (by0 + blocksY) % blocksY;
        const int rowB = (by0 + 1 + blocksY) % blocksY;
        for (int x = 0; x < width; ++x) {
            const int sx = x % gridW - blockWidth / 2;
            const int bx0 = (sx < 0 ? (sx - blockWidth + 1) : sx) / blockWidth;
            const int dx = sx - bx0 * blockWidth;
            const int colA = (bx0 + blocksX) % blocksX;
            const int colB = (bx0 + 1 + blocksX) % blocksX;
            const Block* q[4] = {
                &blocks[static_cast<size_t>(rowA) * blocksX + colA],
                &blocks[static_cast<size_t>(rowA) * blocksX + colB],
                &blocks[static_cast<size_t>(rowB) * blocksX + colA],
                &blocks[static_cast<size_t>(rowB) * blocksX + colB],
            };
            const int w[4] = { (blockWidth - dx) * (blockHeight - dy), dx * (blockHeight - dy),
                (blockWidth - dx) * dy, dx * dy };
            int a[4] = { 0, 0, 0, 0 };
            int b[4] = { 0, 0, 0, 0 };
            for (int i = 0; i < 4; ++i) {
                const Colour ca = colourA(q[i]->colour);
                const Colour cb = colourB(q[i]->colour);
                a[0] += ca.r * w[i], a[1] += ca.g * w[i], a[2] += ca.b * w[i], a[3] += ca.a * w[i];
                b[0] += cb.r * w[i], b[1] += cb.g * w[i], b[2] += cb.b * w[i], b[3] += cb.a * w[i];
            }
            const size_t at = static_cast<size_t>(y % gridH) * gridW + x % gridW;
            const int m = weight[at];
            uint8_t* dst = out + (static_cast<size_t>(y) * width + x) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                // (A * (8 - m) + B * m) / 8, with A and B still scaled by `total`.
                const int num = a[ch] * (8 - m) + b[ch] * m;
                dst[ch] = static_cast<uint8_t>((num + total * 4) / (total * 8));
            }
            if (punch[at])
                dst[3] = 0;
        }
    }
    return out;
}

} // namespace kiln
