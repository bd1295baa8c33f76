#include "ostrel/isomap/TouchMask.h"

#include "ostrel/util/Log.h"

#include <cmath>
#include <limits>

namespace ostrel {

namespace {

uint32_t readWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
        | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool fitsIn32Bits(uint32_t width, uint32_t height)
{
    return static_cast<uint64_t>(width) * height <= std::numeric_limits<uint32_t>::max();
}

std::unique_ptr<TouchMask> readPacked(const uint8_t* bytes, size_t size, float scale)
{
    auto mask = std::make_unique<TouchMask>();
    mask->scale = scale;
    if (size < TouchMask::kHeaderSize) {
        OSTREL_LOG_WARNING("Touch mask: packed file of %zu bytes has no complete header", size);
        return nullptr;
    }
    if (readWord(bytes + 4) != 1) {
        // An unknown version: an empty mask that hits nothing.
        return mask;
    }
    const uint32_t width = readWord(bytes + 12);
    const uint32_t height = readWord(bytes + 16);
    if (!fitsIn32Bits(width, height)) {
        OSTREL_LOG_WARNING("Touch mask: %u x %u cells is too large", width, height);
        return nullptr;
    }
    mask->width = width;
    mask->height = height;
    const uint64_t rowWords = mask->wordsPerRow();
    const uint64_t needed = TouchMask::kHeaderSize + static_cast<uint64_t>(height) * rowWords * 4;
    if (needed > size) {
        OSTREL_LOG_WARNING("Touch mask: packed file of %zu bytes is shorter than its %u rows", size, height);
        return nullptr;
    }
    // A mask without columns has no cells, however many rows it declares.
    if (rowWords == 0)
        return mask;
    mask->words.assign(static_cast<size_t>(rowWords * height), 0);
    const uint32_t lastBits = width % 32;
    const uint8_t* cursor = bytes + TouchMask::kHeaderSize;
    for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
        // The file lists the top row first; the mask keeps the bottom row first.
        uint32_t* row = mask->words.data() + static_cast<size_t>(height - 1 - fileRow) * rowWords;
        uint32_t cell = 0;
        for (uint64_t w = 0; w < rowWords; ++w, cursor += 4) {
            const uint32_t word = readWord(cursor);
            // The last word of a row that is not a whole number of words uses only its
            // low bits; every word is read from its highest used bit down.
            const uint32_t bits = (w + 1 == rowWords && lastBits != 0) ? lastBits : 32;
            for (int bit = static_cast<int>(bits) - 1; bit >= 0; --bit, ++cell) {
                if (word >> bit & 1u)
                    row[cell / 32] |= 1u << (cell % 32);
            }
        }
    }
    return mask;
}

std::unique_ptr<TouchMask> readRaw(
    const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, float scale)
{
    if (!fitsIn32Bits(width, height)) {
        OSTREL_LOG_WARNING("Touch mask: %u x %u cells is too large", width, height);
        return nullptr;
    }
    const uint64_t cells = static_cast<uint64_t>(width) * height;
    if (size < cells) {
        OSTREL_LOG_WARNING("Touch mask: raw file of %zu bytes is shorter than %u x %u", size, width, height);
        return nullptr;
    }
    auto mask = std::make_unique<TouchMask>();
    mask->scale = scale;
    mask->width = width;
    mask->height = height;
    if (width == 0)
        return mask;
    const uint32_t rowWords = mask->wordsPerRow();
    mask->words.assign(static_cast<size_t>(rowWords) * height, 0);
    for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
        uint32_t* row = mask->words.data() + static_cast<size_t>(height - 1 - fileRow) * rowWords;
        const uint8_t* source = bytes + static_cast<size_t>(fileRow) * width;
        for (uint32_t x = 0; x < width; ++x) {
            if (source[x] != 0)
                row[x / 32] |= 1u << (x % 32);
        }
    }
    return mask;
}

} // namespace

bool TouchMask::isSet(uint32_t column, uint32_t row) const
{
    if (column >= width || row >= height)
        return false;
    const size_t index = static_cast<size_t>(row) * wordsPerRow() + column / 32;
    return index < words.size() && (words[index] >> (column % 32) & 1u);
}

bool TouchMask::containsPoint(float x, float y) const
{
    if (width == 0 || height == 0 || !(x >= 0.0f) || !(y >= 0.0f) || !(scale > 0.0f))
        return false;
    const double column = std::floor(std::floor(x) / scale);
    const double row = std::floor(std::floor(y) / scale);
    const uint32_t c = column >= width - 1 ? width - 1 : static_cast<uint32_t>(column);
    const uint32_t r = row >= height - 1 ? height - 1 : static_cast<uint32_t>(row);
    return isSet(c, r);
}

std::unique_ptr<TouchMask> TouchMask::fromBytes(
    const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, float scale)
{
    if (bytes == nullptr || size == 0)
        return nullptr;
    if (size >= 4 && readWord(bytes) == kMagic)
        return readPacked(bytes, size, scale);
    return readRaw(bytes, size, width, height, scale);
}

} // namespace ostrel
