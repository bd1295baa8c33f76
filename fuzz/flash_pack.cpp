// Feeds arbitrary bytes to the Flash animation pack reader, once with the pack's own
// root list and once with a requested list, then counts nodes and resamples the curves
// as the loader does. Any crash, hang, leak or sanitizer report is a bug.
#include "kiln/extensions/skeleton/KLFileStream.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashParserAnimationBin.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel::skeleton;
    auto curves = std::make_shared<FlashContainerBezierCurve>();
    for (int strict = 0; strict < 2; ++strict) {
        auto* store = new FlashPackAnimationsData();
        {
            FlashParserAnimationBin parser(curves, 1.f);
            parser.setStore(store);
            if (strict)
                parser.setRequested({ "walk", "idle" });
            kiln::extension::skeleton::KLFileStream stream;
            if (stream.openMemory(bytes, size) && !parser.parse(stream))
                store->finish();
        }
        curves->resampleAll();
        curves->installAll();
        for (const auto& [id, animation] : store->getAnimations())
            for (const auto& layer : animation->layers)
                for (const auto& keyframe : layer.keyframes)
                    if (keyframe.curve)
                        keyframe.curve->valueAt(0.5f);
        store->release();
    }
    return 0;
}
