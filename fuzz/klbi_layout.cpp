// Feeds arbitrary bytes to the layout reader with the standard loader library: every
// default node class (layers, sprites, labels, nine-slice sprites, scroll views, sub-files,
// menus, particle systems, control buttons, check boxes) may be created and given
// properties. GL calls go to a table that does nothing, so no context is needed. Any crash,
// leak or sanitizer report is a bug.
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Data.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/renderer/GLApi.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // No window reports GL limits here; pictures are checked against this one.
    kiln::Configuration::getInstance()->setValue("gl.max_texture_size", kiln::Value(4096));
    auto bytes = std::make_shared<kiln::Data>();
    bytes->copy(data, static_cast<ssize_t>(size));
    auto* reader = new kiln::kilnbuilder::KLBReader(kiln::kilnbuilder::NodeLoaderLibrary::getInstance());
    reader->readNodeGraphFromData(bytes, nullptr, kiln::Size(320, 240));
    reader->release();
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    kiln::setGLApi(nullptr);
    return 0;
}
