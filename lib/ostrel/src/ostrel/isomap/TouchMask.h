#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// The solid cells of one building image, for pixel-exact hit tests on the map. Rows are
// stored bottom row first (row 0 is the bottom of the image); cell x of a row is bit
// (x mod 32) of the row's word x / 32. `scale` is image points per cell. Shared between
// its holders through `refCount`, which the touch-mask cache keeps. Main thread only.
struct TouchMask {
    // Packed mask files start with this little-endian word.
    static constexpr uint32_t kMagic = 0x2DAD6846;
    static constexpr size_t kHeaderSize = 20;

    int32_t refCount = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> words; // height rows of wordsPerRow() words, bottom row first
    float scale = 1.0f;

    uint32_t wordsPerRow() const { return static_cast<uint32_t>((static_cast<uint64_t>(width) + 31) / 32); }
    // Whether cell (column, row) is solid; false outside the mask.
    bool isSet(uint32_t column, uint32_t row) const;
    // Whether the image point (x, y), in the image's own coordinates, falls on a solid
    // cell: the point is rounded down and the cell clamped to the last column and row, so
    // a point past the image's right or top edge tests the edge cells. Negative points,
    // and every point of an empty mask, are not solid.
    bool containsPoint(float x, float y) const;

    // Reads a mask from the bytes of a mask file. A file that starts with the magic word
    // is the packed form (its own width and height; version other than 1 gives an empty
    // mask); any other is the raw form, one byte per cell, of the given width and height.
    // Null for a file that is empty or too short for the size it declares, or whose
    // width x height does not fit in 32 bits.
    static std::unique_ptr<TouchMask> fromBytes(
        const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, float scale);
};

} // namespace ostrel
