#pragma once

#include <cstdint>

namespace kiln {

// Software decoder for S3TC (DXT1, DXT3, DXT5) blocks, used when the GL cannot take
// the compressed data itself. A pure function over memory: safe on any thread.
//
// Blocks are read in row order; only whole 4 x 4 blocks are decoded (width / 4 across,
// height / 4 down), so pixels of partial blocks are left as the caller filled them.
// The caller guarantees that `blocks` holds (width / 4) * (height / 4) blocks of 8
// bytes (DXT1) or 16 bytes (DXT3, DXT5) and that `pixels` holds width * height * 4
// bytes. Output bytes are R, G, B, A per pixel.
enum class S3tcVariant : int { DXT1 = 1, DXT3 = 3, DXT5 = 5 };

void decodeS3tc(const uint8_t* blocks, uint8_t* pixels, int width, int height, S3tcVariant variant);

// Shared pieces of the S3TC and ATC block formats.
namespace s3tc {

// The eight alphas of an interpolated-alpha block (DXT5 and ATC interpolated alpha).
void alphaPalette(uint8_t a0, uint8_t a1, uint8_t out[8]);
// Writes the 16 alphas of an alpha block (8 bytes) into every fourth byte of `rgba`
// (a 4 x 4 block of RGBA pixels in row order): explicit 4-bit alphas or interpolated.
void decodeAlphaBlock(const uint8_t* block, bool interpolated, uint8_t rgba[64]);

} // namespace s3tc

} // namespace kiln
