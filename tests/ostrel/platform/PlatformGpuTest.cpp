// Graphics facts read from a real Mesa context, and the refusal without a context.
#include "ostrel/platform/OpenGLQueries.h"
#include "ostrel/platform/PlatformDeviceInfo.h"
#include "ostrel/platform/PlatformGPUInfo.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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

TEST(PlatformInfo, OpenGLStringsAskedFromWorkersWhileTheContextThreadReads)
{
    // Workers have no context: they get the kept text or nothing, never a half-written
    // one, while the context's thread fills the kept strings.
    ASSERT_TRUE(GlTestContext::ensure());
    glfwMakeContextCurrent(GlTestContext::window());
    const unsigned int names[] = { GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS, 0x8B8C };
    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                for (unsigned int name : names) {
                    const std::string text = getOpenGLString(name);
                    if (!text.empty() && text.find('\0') != std::string::npos)
                        ++wrong;
                }
            }
        });
    }
    std::string version;
    for (int i = 0; i < 200; ++i) {
        for (unsigned int name : names)
            getOpenGLString(name);
        version = getOpenGLString(GL_VERSION);
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

TEST(PlatformInfo, GpuFactsRefusedWithoutContext)
{
    // No context is current on this thread: nothing may reach OpenGL.
    glfwMakeContextCurrent(nullptr);
    PlatformGPUInfo gpu;
    EXPECT_DEBUG_DEATH(gpu.load(), "OpenGL context");
    EXPECT_FALSE(gpu.isLoaded());
    // Nothing is read here: the answer is nothing, or what an earlier load in this
    // process kept (values are kept for the process).
    const int answer = gpu.getMaxTextureSize();
    PlatformDeviceInfo device;
    const SafeArea area = device.getSafeArea();
    EXPECT_EQ(area.width, 0);
    EXPECT_EQ(area.height, 0);

    ASSERT_TRUE(GlTestContext::ensure());
    glfwMakeContextCurrent(GlTestContext::window());
    GLint real = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &real);
    EXPECT_TRUE(answer <= 0 || answer == real) << answer;
}

} // namespace
