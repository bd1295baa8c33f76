// The window step of an application launch, with a test application standing in for
// the framework's: a window that cannot be created ends the launch with exit code 1;
// a created one runs real frames until it is closed.
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/GLViewImpl.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace kiln;

class WindowApplication : public Application {
public:
    int framesBeforeClose = 3;
    int frames = 0;
    int terminated = 0;
    int background = 0;
    int foreground = 0;

    bool applicationDidFinishLaunching() override
    {
        GLViewImpl* view = GLViewImpl::createWithRect("Brimvale", Rect(0, 0, 320, 240), 1.0f, false);
        // Without a window there is nothing to run: the launch fails instead of handing
        // a null view to the director.
        if (!view)
            return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        director->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this, view](EventCustom*) {
                if (++frames == framesBeforeClose)
                    glfwSetWindowShouldClose(view->getWindow(), GLFW_TRUE);
            });
        director->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    void applicationWillTerminate() override { ++terminated; }
    void applicationDidReceiveMemoryWarning() override { }
};

TEST(WindowApplication, RunsRealFramesUntilTheWindowCloses)
{
    ASSERT_TRUE(brimvale::test::ensureDisplay());
    WindowApplication app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(app.terminated, 1);
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr) << "closing the window purges the director";
}

TEST(WindowApplication, IconifyAndRestoreReachTheApplication)
{
    ASSERT_TRUE(brimvale::test::ensureDisplay());
    WindowApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* view = static_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    GLFWwindowiconifyfun iconify = glfwSetWindowIconifyCallback(view->getWindow(), nullptr);
    glfwSetWindowIconifyCallback(view->getWindow(), iconify);
    ASSERT_NE(iconify, nullptr);
    iconify(view->getWindow(), GLFW_TRUE);
    iconify(view->getWindow(), GLFW_FALSE);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    Director::destroyInstance();
}

TEST(WindowApplication, LaunchWithoutDisplayEndsWithExitCodeOne)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    WindowApplication app;
    const int code = app.run();
    const std::string err = testing::internal::GetCapturedStderr();
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(app.frames, 0);
    EXPECT_NE(err.find("Can't create window\nMore info: \n"), std::string::npos) << err;
}

} // namespace
