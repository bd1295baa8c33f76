// Feeds arbitrary bytes to the touch-mask reader, as a packed file and as a raw file of a
// size taken from the input's length, then probes cells across the mask. Any crash, hang,
// leak or sanitizer report is a bug.
#include "ostrel/isomap/TouchMask.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const uint32_t width = 1 + static_cast<uint32_t>(size % 37);
    const uint32_t height = static_cast<uint32_t>(size / width);
    for (uint32_t claimed : { height, height + 1, 0xFFFFFFFFu }) {
        const auto mask = ostrel::TouchMask::fromBytes(bytes, size, width, claimed, 0.5f + size % 3);
        if (!mask)
            continue;
        for (float x = -1.0f; x < 80.0f; x += 7.5f)
            for (float y = -1.0f; y < 80.0f; y += 7.5f)
                mask->containsPoint(x, y);
        mask->isSet(mask->width, mask->height);
    }
    return 0;
}
