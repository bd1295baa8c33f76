#include "kiln/renderer/TextureContext.h"

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"

namespace kiln::texture_context {

int maxTextureSize()
{
    return static_cast<int>(Configuration::getInstance()->getNumber("gl.max_texture_size", 0));
}

bool supportsAnyCompressedFormat()
{
    auto* config = Configuration::getInstance();
    return config->getBool("gl.supports_PVRTC", false) || config->getBool("gl.supports_ETC1", false)
        || config->getBool("gl.supports_S3TC", false) || config->getBool("gl.supports_ATITC", false);
}

float contentScaleFactor()
{
    return 1.0f;
}

void addDrawStats(size_t, size_t) { }

Scheduler* scheduler()
{
    return nullptr;
}

} // namespace kiln::texture_context
