#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small pictures made in the test itself with the image libraries' own writers, so no
// binary fixtures are needed and every pixel value is known.
namespace kiln_test {

using Bytes = std::string;

// PNG of `colorType` (PNG_COLOR_TYPE_*) with 8-bit channels, rows packed.
Bytes encodePng(int width, int height, int colorType, const std::vector<uint8_t>& pixels, int bitDepth = 8);
// Palette PNG with 8-bit indices; `trns` holds one alpha per palette entry (may be shorter).
Bytes encodePalettePng(int width, int height, const std::vector<uint8_t>& rgbPalette,
    const std::vector<uint8_t>& trns, const std::vector<uint8_t>& indices);
// Baseline JPEG, grey (components 1) or RGB (components 3), quality 100.
Bytes encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels);
// Uncompressed RGBA TIFF with unassociated alpha.
Bytes encodeTiffRgba(int width, int height, const std::vector<uint8_t>& rgba);
// Lossless WebP from RGBA (keeps alpha) or RGB.
Bytes encodeWebpRgba(int width, int height, const std::vector<uint8_t>& rgba);
Bytes encodeWebpRgb(int width, int height, const std::vector<uint8_t>& rgb);
// gzip and KLZ ("KLZ!", version 2, zlib body) wrappers.
Bytes gzipWrap(const Bytes& data);
Bytes klzWrap(const Bytes& data);

} // namespace kiln_test
