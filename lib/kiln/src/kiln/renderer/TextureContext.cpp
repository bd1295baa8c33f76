#include "kiln/renderer/TextureContext.h"

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"

#include <string>

namespace kiln::texture_context {

namespace {

// Keys built once: the capability reads happen per decoded file and allocate nothing.
bool capability(const std::string& key)
{
    return Configuration::getInstance()->getBool(key, false);
}

} // namespace

int maxTextureSize()
{
    static const std::string key = "gl.max_texture_size";
    return static_cast<int>(Configuration::getInstance()->getNumber(key, 0));
}

bool supportsS3TC()
{
    static const std::string key = "gl.supports_S3TC";
    return capability(key);
}

bool supportsATITC()
{
    static const std::string key = "gl.supports_ATITC";
    return capability(key);
}

bool supportsPVRTC()
{
    static const std::string key = "gl.supports_PVRTC";
    return capability(key);
}

bool supportsBGRA8888()
{
    static const std::string key = "gl.supports_BGRA8888";
    return capability(key);
}

bool supportsAnyCompressedFormat()
{
    static const std::string etc1 = "gl.supports_ETC1";
    return supportsPVRTC() || capability(etc1) || supportsS3TC() || supportsATITC();
}

float contentScaleFactor()
{
    Director* director = Director::getInstanceIfExists();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void addDrawStats(size_t batches, size_t vertices)
{
    Director* director = Director::getInstanceIfExists();
    if (Renderer* renderer = director ? director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(batches);
        renderer->addDrawnVertices(vertices);
    }
}

Scheduler* scheduler()
{
    Director* director = Director::getInstanceIfExists();
    return director ? director->getScheduler() : nullptr;
}

} // namespace kiln::texture_context
