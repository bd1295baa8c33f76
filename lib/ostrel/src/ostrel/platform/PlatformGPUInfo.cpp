#include "ostrel/platform/PlatformGPUInfo.h"

#include "ostrel/platform/BuildSettings.h"
#include "ostrel/platform/OpenGLQueries.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <cassert>
#include <cstdio>

namespace ostrel {

PlatformGPUInfo::PlatformGPUInfo()
{
    if (hasCurrentGLContext())
        detectTextureFormats(getOpenGLString(GL_EXTENSIONS), BuildSettings::forcePvrTextures);
}

int PlatformGPUInfo::load()
{
    if (!hasCurrentGLContext()) {
        std::fprintf(stderr, "[E] [PlatformGPUInfo::load] no current OpenGL context on this thread\n");
        assert(!"PlatformGPUInfo::load needs the OpenGL context current on the calling thread");
        return -1;
    }
    detectTextureFormats(getOpenGLString(GL_EXTENSIONS), BuildSettings::forcePvrTextures);
    getVendor();
    getRenderer();
    getExtensions();
    getShadingLanguageVersion();
    getVersion();
    getTextureCompression();
    getTextureFormats();
    const int maxSize = getMaxTextureSize();
    _loaded = true;
    return maxSize;
}

std::string PlatformGPUInfo::getVendor() const
{
    return getOpenGLString(GL_VENDOR);
}

std::string PlatformGPUInfo::getRenderer() const
{
    return getOpenGLString(GL_RENDERER);
}

std::string PlatformGPUInfo::getExtensions() const
{
    return getOpenGLString(GL_EXTENSIONS);
}

std::string PlatformGPUInfo::getShadingLanguageVersion() const
{
    return getOpenGLString(0x8B8C); // GL_SHADING_LANGUAGE_VERSION
}

std::string PlatformGPUInfo::getVersion() const
{
    return getOpenGLString(GL_VERSION);
}

std::string PlatformGPUInfo::getTextureCompression() const
{
    return textureCompression();
}

std::vector<std::string> PlatformGPUInfo::getTextureFormats() const
{
    return textureFormats();
}

int PlatformGPUInfo::getMaxTextureSize() const
{
    // Any thread may ask; only the one owning the context reads.
    static std::atomic<int> kept { -1 };
    if (kept.load() < 0 && hasCurrentGLContext()) {
        GLint size = -1;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        kept.store(size);
    }
    return kept.load();
}

} // namespace ostrel
