// Graphics facts read from a real Mesa context, and the refusal without a context.
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/platform/PlatformGPUInfo.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using brimvale::test::GlTestContext;

TEST(PlatformInfo, GpuFactsOnGlThread)
{
    ASSERT_TRUE(GlTestContext::ensure());
    glfwMakeContextCurrent(GlTestContext::window());
    PlatformDeviceInfo device;
    const int maxSize = device.loadGPUInfo();
    EXPECT_GT(maxSize, 0);
    IGPUInfo& gpu = device.getGPUInfo();
    EXPECT_EQ(gpu.getMaxTextureSize(), maxSize);
    EXPECT_FALSE(gpu.getVendor().empty());
    EXPECT_FALSE(gpu.getRenderer().empty());
    EXPECT_FALSE(gpu.getVersion().empty());
    EXPECT_FALSE(gpu.getShadingLanguageVersion().empty());
    const std::string extensions = gpu.getExtensions();
    ASSERT_FALSE(extensions.empty());
    if (extensions.find("GL_EXT_texture_compression_s3tc") != std::string::npos) {
        EXPECT_EQ(gpu.getTextureFormats(), std::vector<std::string> { "dxt5" });
        EXPECT_EQ(gpu.getTextureCompression(), "dxt5");
    } else {
        EXPECT_EQ(gpu.getTextureFormats(), std::vector<std::string> { "pvr" });
        EXPECT_EQ(gpu.getTextureCompression(), "");
    }
}

TEST(PlatformInfo, ScreenAndSafeAreaFromTheWindow)
{
    ASSERT_TRUE(GlTestContext::ensure());
    glfwMakeContextCurrent(GlTestContext::window());
    PlatformDeviceInfo device;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(GlTestContext::window(), &width, &height);
    const SafeArea area = device.getSafeArea();
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, width);
    EXPECT_EQ(area.height, height);
    EXPECT_GT(width, 0);
    const auto [screenWidth, screenHeight] = device.getScreenSize();
    EXPECT_GT(screenWidth, 0);
    EXPECT_GT(screenHeight, 0);
    EXPECT_GT(device.getScreenDpi(), 0);
}

TEST(PlatformInfo, GpuFactsRefusedWithoutContext)
{
    // No context is current on this thread: nothing may reach OpenGL.
    glfwMakeContextCurrent(nullptr);
    PlatformGPUInfo gpu;
    EXPECT_DEBUG_DEATH(gpu.load(), "OpenGL context");
    EXPECT_FALSE(gpu.isLoaded());
    EXPECT_EQ(gpu.getMaxTextureSize() > 0, false);
    PlatformDeviceInfo device;
    const SafeArea area = device.getSafeArea();
    EXPECT_EQ(area.width, 0);
    EXPECT_EQ(area.height, 0);
}

} // namespace
