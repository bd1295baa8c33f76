#include "ostrel/platform/PlatformDeviceInfo.h"

#include "ostrel/platform/BuildSettings.h"
#include "ostrel/platform/DeviceIdentity.h"
#include "ostrel/platform/OpenGLQueries.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace ostrel {

int PlatformDeviceInfo::loadGPUInfo()
{
    return _gpu.load();
}

std::string PlatformDeviceInfo::getDeviceModel()
{
    return BuildSettings::deviceModel;
}

std::string PlatformDeviceInfo::getDeviceUid()
{
    static std::string kept;
    if (kept.empty()) {
        const std::string& dataDir = _dir.getAppDataDir();
        const std::string fallback = dataDir.empty() ? std::string() : dataDir + generatedIdFile;
        kept = DeviceIdentity::deriveUid(DeviceIdentity::machineId(machineIdPath, fallback), _app.getAppId());
    }
    return kept;
}

IMemoryInfo& PlatformDeviceInfo::getMemoryInfo()
{
    _memory.update();
    return _memory;
}

std::string PlatformDeviceInfo::getPlatform()
{
    return BuildSettings::platformName;
}

std::string PlatformDeviceInfo::getPlatformStore()
{
    return BuildSettings::storeName;
}

std::string PlatformDeviceInfo::getOSVersion()
{
    return BuildSettings::osVersion;
}

int PlatformDeviceInfo::getScreenDpi()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor)
        return 0;
    float xscale = 0.f;
    float yscale = 0.f;
    glfwGetMonitorContentScale(monitor, &xscale, &yscale);
    if (xscale <= 0.f)
        return 0;
    return static_cast<int>(std::lround(96.f * xscale));
}

std::pair<int, int> PlatformDeviceInfo::getScreenSize()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return { 0, 0 };
    return { mode->width, mode->height };
}

SafeArea PlatformDeviceInfo::getSafeArea()
{
    const auto [width, height] = getGLViewFrameSize();
    return SafeArea { 0, 0, width, height };
}

} // namespace ostrel
