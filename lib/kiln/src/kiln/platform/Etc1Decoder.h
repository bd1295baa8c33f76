#pragma once

#include <cstdint>

namespace kiln {

// Software decoder for ETC1 (always used: no GL here takes ETC1). A pure function over
// memory: safe on any thread.
//
// Blocks of 8 bytes cover 4 x 4 pixels and are visited row by row over the width and
// height rounded up to multiples of 4; pixels beyond width x height are not written.
// `pixelSize` 3 writes R, G, B bytes; 2 writes an RGB565 word. Rows of the output are
// `stride` bytes apart. The caller guarantees ceil(w/4) * ceil(h/4) * 8 input bytes.
// Returns 0, or -1 (writing nothing) for another pixel size.
int decodeEtc1Image(
    const uint8_t* blocks, uint8_t* out, uint32_t width, uint32_t height, int pixelSize, uint32_t stride);

} // namespace kiln
