// Feeds arbitrary bytes to the Spine skeleton readers (binary and JSON) and to the atlas
// text parser, then walks what was read as the runtime does (mixes, event lookups).
// Any crash, hang, leak or sanitizer report is a bug.
#include "ostrel/skeleton/spine/SpineAtlas.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/skeleton/spine/SpineModelReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel::skeleton::spine;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    std::string error;
    auto atlas = SpineAtlas::parse(text, "", &error);
    for (int binary = 0; binary < 2; ++binary) {
        auto model = binary ? SpineModelReader::readBinary(bytes, size, 2.f, &error)
                            : SpineModelReader::readJson(text, 2.f, &error);
        if (!model)
            continue;
        SpineMixData mix(model.get());
        for (const auto& from : model->animations)
            for (const auto& to : model->animations)
                mix.setMix(from.name, to.name, 0.1f);
        for (const auto& animation : model->animations)
            for (const auto& timeline : animation.timelines)
                for (int event : timeline.events)
                    (void)model->events.at(static_cast<size_t>(event)).name;
        if (atlas)
            model->resolveAttachments(*atlas);
    }
    return 0;
}
