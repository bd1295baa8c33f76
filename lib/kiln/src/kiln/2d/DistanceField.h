#pragma once

#include <cstdint>
#include <vector>

namespace kiln {

// Turns an 8-bit coverage bitmap (`width` x `height`, row after row, 0 outside, 255
// inside) into a signed distance map of (width + 2 spread) x (height + 2 spread) bytes:
// 128 on the outline, 16 per pixel of distance, rising inwards and falling outwards,
// clamped to 0..255. Edges are placed with sub-pixel precision from the grey levels
// (anti-aliased Euclidean distance transform). Any thread; no shared state.
std::vector<uint8_t> makeDistanceMap(const uint8_t* bitmap, int width, int height, int spread);

} // namespace kiln
