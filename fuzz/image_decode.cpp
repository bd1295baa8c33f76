// Feeds arbitrary bytes to the image decoder: every format reader (PNG, JPEG, TIFF,
// WebP, TGA, PVR, PKM, DDS) and both the GL-supported and the software paths of the
// compressed containers. Any crash, leak or sanitizer report is a bug.
#include "kiln/base/Configuration.h"
#include "kiln/platform/Image.h"

#include <cstddef>
#include <cstdint>

// Keeps the reads above from being optimised away.
volatile unsigned gSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the GL capabilities, the rest is the file.
    auto* config = kiln::Configuration::getInstance();
    config->setValue("gl.supports_S3TC", (data[0] & 1) ? "true" : "false");
    config->setValue("gl.supports_ATITC", (data[0] & 2) ? "true" : "false");
    auto* image = new kiln::Image();
    if (image->initWithImageData(data + 1, static_cast<ssize_t>(size - 1))) {
        // Touch the decoded bytes so that a wrong length shows up as an overflow.
        unsigned sum = 0;
        const unsigned char* bytes = image->getData();
        for (ssize_t i = 0; i < image->getDataLen(); i += 61)
            sum += bytes[i];
        for (int level = 0; level < image->getNumberOfMipmaps(); ++level) {
            const kiln::MipmapInfo& info = image->getMipmaps()[level];
            if (info.len > 0)
                sum += info.address[info.len - 1];
        }
        gSink = sum;
    }
    image->release();
    return 0;
}
