#pragma once

#include <cstdint>

namespace kiln {

// Software decoder for ATC blocks (plain, explicit alpha, interpolated alpha), used
// because no GL here takes ATC. A pure function over memory: safe on any thread.
//
// Same block walk and output as decodeS3tc: whole 4 x 4 blocks in row order, bytes
// R, G, B, A per pixel, width * height * 4 bytes of output; blocks of 8 bytes (plain)
// or 16 bytes (with alpha) are guaranteed by the caller.
enum class AtitcVariant : int { RGB = 1, ExplicitAlpha = 3, InterpolatedAlpha = 5 };

void decodeAtitc(const uint8_t* blocks, uint8_t* pixels, int width, int height, AtitcVariant variant);

} // namespace kiln
