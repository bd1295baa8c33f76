// Feeds arbitrary bytes to the part-track reader: the binary animation parser, read
// through the path parser (which builds a path from every track), once keeping every
// frame and once keeping every second one. Any crash, hang, leak or sanitizer report
// is a bug.
#include "kiln/extensions/skeleton/KLAnimPathParser.h"
#include "kiln/extensions/skeleton/KLBinaryAnimParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace kiln::extension::skeleton;
    for (int frameSkip = 0; frameSkip < 2; ++frameSkip) {
        auto* animations = new KLBinaryAnimParser();
        auto* paths = new KLAnimPathParser();
        if (animations->init() && paths->init(animations)) {
            animations->setFrameSkip(frameSkip);
            KLFileStream stream;
            if (stream.openMemory(bytes, size))
                paths->parse(stream);
        }
        paths->release();
        animations->release();
    }
    return 0;
}
