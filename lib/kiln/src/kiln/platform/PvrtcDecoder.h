#pragma once

#include <cstddef>
#include <cstdint>

namespace kiln {

// Software decoder for PVRTC at 2 and 4 bits per pixel (no GL here takes PVRTC). A
// pure function over memory: safe on any thread.
//
// A block covers 8 x 4 pixels (2 bpp) or 4 x 4 pixels (4 bpp) and is 8 bytes: a 32-bit
// modulation word, then a colour word with colour A in bits 0-15 (bit 0 the mode bit)
// and colour B in bits 16-31. The block grid is max(2, width / block width) by
// max(2, height / 4) blocks, stored in twiddled order.
namespace pvrtc {

// Number of bytes of block data a level of this size needs.
size_t levelSize(int width, int height, bool is2bpp);
// Index of block (x, y) in the twiddled block order of a grid of blocksX x blocksY.
uint32_t twiddledIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);

} // namespace pvrtc

// Decodes one level into a new malloc'ed buffer of width * height * 4 bytes (R, G, B,
// A, rows top to bottom) that the caller frees; null for a size of 0 or less or when
// memory runs out. `data` must hold pvrtc::levelSize(width, height, is2bpp) bytes.
uint8_t* decompressPvrtc(const uint8_t* data, int width, int height, bool is2bpp);

} // namespace kiln
