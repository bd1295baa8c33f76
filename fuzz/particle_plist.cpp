// Feeds arbitrary bytes to the particle-effect reader: the property-list parser, then a
// particle system configured from the resulting dictionary (capacity, emitter keys,
// embedded Base64 + gzip texture data), which then emits and simulates a few steps.
// GL calls go to a table that does nothing, so no context is needed. Any crash, leak or
// sanitizer report is a bug.
#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/PoolManager.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLApi.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

template <typename R> R nothing()
{
    if constexpr (!std::is_void_v<R>)
        return R {};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
const kiln::GLApi& silentGL()
{
    static const kiln::GLApi table = [] {
        kiln::GLApi api {};
#define KILN_GL_SILENT(ret, name, params, args) api.name = [] params -> ret { return nothing<ret>(); };
        KILN_GL_FUNCTIONS(KILN_GL_SILENT)
#undef KILN_GL_SILENT
        return api;
    }();
    return table;
}
#pragma GCC diagnostic pop

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    kiln::setGLApi(&silentGL());
    // No window reports GL limits here; embedded pictures are checked against this one.
    kiln::Configuration::getInstance()->setValue("gl.max_texture_size", kiln::Value(4096));
    const kiln::ValueMap dictionary = kiln::FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (kiln::ParticleSystemQuad* system = kiln::ParticleSystemQuad::create(dictionary)) {
        system->setRandomSeed(1);
        for (int step = 0; step < 3; ++step)
            system->update(0.25f);
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    kiln::setGLApi(nullptr);
    return 0;
}
