// The desktop window on a real X server (Xvfb): creation, its GL context, and the
// input notifications, driven through the handlers the window installed in GLFW.
#include "InputTestSupport.h"

#include "kiln/2d/KLTouchable.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerCustom.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/IMEDelegate.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/platform/GLViewImpl.h"
#include "kiln/renderer/Camera.h"
#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace kiln;
using kiln::test::InputFixture;

// The handlers the window installed, fetched back from GLFW.
struct InstalledHandlers {
    explicit InstalledHandlers(GLFWwindow* w)
        : window(w)
    {
        key = glfwSetKeyCallback(w, nullptr);
        glfwSetKeyCallback(w, key);
        character = glfwSetCharCallback(w, nullptr);
        glfwSetCharCallback(w, character);
        button = glfwSetMouseButtonCallback(w, nullptr);
        glfwSetMouseButtonCallback(w, button);
        cursor = glfwSetCursorPosCallback(w, nullptr);
        glfwSetCursorPosCallback(w, cursor);
        scroll = glfwSetScrollCallback(w, nullptr);
        glfwSetScrollCallback(w, scroll);
        focus = glfwSetWindowFocusCallback(w, nullptr);
        glfwSetWindowFocusCallback(w, focus);
        size = glfwSetWindowSizeCallback(w, nullptr);
        glfwSetWindowSizeCallback(w, size);
        framebuffer = glfwSetFramebufferSizeCallback(w, nullptr);
        glfwSetFramebufferSizeCallback(w, framebuffer);
    }
    GLFWwindow* window;
    GLFWkeyfun key;
    GLFWcharfun character;
    GLFWmousebuttonfun button;
    GLFWcursorposfun cursor;
    GLFWscrollfun scroll;
    GLFWwindowfocusfun focus;
    GLFWwindowsizefun size;
    GLFWframebuffersizefun framebuffer;
};

// One window for the whole program (creating one costs tens of milliseconds).
class Window : public InputFixture {
protected:
    static void SetUpTestSuite()
    {
        // A display of its own: the real click below must land on this window, and other
        // test programs running at the same time would open theirs on a shared one.
        ASSERT_TRUE(brimvale::test::startPrivateDisplay());
        testing::internal::CaptureStdout();
        s_view = GLViewImpl::createWithRect("Brimvale", Rect(0, 0, 1024, 768), 1.0f, false);
        s_creationLog = testing::internal::GetCapturedStdout();
        ASSERT_NE(s_view, nullptr);
        s_view->retain();
    }
    static void TearDownTestSuite()
    {
        // `end` closes the window and gives back the reference taken above.
        if (s_view) {
            s_view->end();
            s_view = nullptr;
        }
    }
    void SetUp() override
    {
        InputFixture::SetUp();
        ASSERT_NE(s_view, nullptr);
        s_view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
        handlers = std::make_unique<InstalledHandlers>(s_view->getWindow());
    }

    static GLViewImpl* s_view;
    static std::string s_creationLog;
    std::unique_ptr<InstalledHandlers> handlers;
};

GLViewImpl* Window::s_view = nullptr;
std::string Window::s_creationLog;

TEST_F(Window, CreationGivesACurrentCompatibilityContextWithStencil)
{
    EXPECT_EQ(glfwGetCurrentContext(), s_view->getWindow());
    EXPECT_NE(s_creationLog.find("Ready for GLSL"), std::string::npos) << s_creationLog;
    EXPECT_NE(s_creationLog.find("Ready for OpenGL 2.0"), std::string::npos) << s_creationLog;
    EXPECT_NE(glGenFramebuffers, nullptr);
    EXPECT_NE(glGenerateMipmap, nullptr);
    EXPECT_FALSE(s_view->windowShouldClose());
    EXPECT_TRUE(s_view->isOpenGLReady());
    EXPECT_NE(s_view->getNativeWindow(), nullptr);

    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "the renderer needs a compatibility context";
    EXPECT_EQ(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE), GL_TRUE);
    EXPECT_TRUE(s_view->getFrameSize().equals(Size(1024, 768)));
    EXPECT_GT(GLViewImpl::getDPI(), 0);
}

TEST_F(Window, ViewportAndScissorRoundTripInPoints)
{
    s_view->setFrameSize(1024, 768);
    s_view->setDesignResolutionSize(512, 384, ResolutionPolicy::SHOW_ALL);
    glEnable(GL_SCISSOR_TEST);
    s_view->setScissorInPoints(10, 20, 100, 50);
    EXPECT_TRUE(s_view->isScissorEnabled());
    const Rect back = s_view->getScissorRect();
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(back.equals(Rect(10, 20, 100, 50)))
        << back.origin.x << "," << back.origin.y << " " << back.size.width << "x" << back.size.height;
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[2], 200);
}

TEST_F(Window, ResizeToZeroChangesNothing)
{
    const Size frame = s_view->getFrameSize();
    const Rect viewport = s_view->getViewPortRect();
    int resized = 0;
    dispatcher()->addCustomEventListener(GLViewImpl::EVENT_WINDOW_RESIZED, [&](EventCustom*) { ++resized; });
    handlers->size(handlers->window, 0, 0);
    handlers->size(handlers->window, 800, 0);
    handlers->framebuffer(handlers->window, 0, 0);
    EXPECT_TRUE(s_view->getFrameSize().equals(frame));
    EXPECT_TRUE(s_view->getViewPortRect().equals(viewport));
    EXPECT_EQ(resized, 0);

    // A real resize re-applies the policy and tells the listeners.
    handlers->size(handlers->window, 800, 600);
    EXPECT_TRUE(s_view->getFrameSize().equals(Size(800, 600)));
    EXPECT_FLOAT_EQ(s_view->getScaleX(), 800.0f / 1024.0f);
    EXPECT_EQ(resized, 1);
    s_view->setFrameSize(1024, 768);
}

TEST_F(Window, QueuedSizeChangesSettleOnTheLastOne)
{
    // Two changes reach the X server before one poll; handling the first must not ask
    // for its own (stale) size again, or the notifications never stop coming.
    s_view->setFrameSize(1024, 768);
    s_view->setFrameSize(800, 600);
    s_view->setFrameSize(640, 480);
    int w = 0;
    int h = 0;
    for (int i = 0; i < 200 && !(w == 640 && h == 480 && s_view->getFrameSize().equals(Size(640, 480)));
         ++i) {
        s_view->pollEvents();
        glfwGetWindowSize(handlers->window, &w, &h);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(s_view->getFrameSize().equals(Size(640, 480)));
    s_view->setFrameSize(1024, 768);
    for (int i = 0; i < 50; ++i)
        s_view->pollEvents();
}

TEST_F(Window, ViewportInPointsBecomesTheCamerasDefaultViewport)
{
    s_view->setFrameSize(1024, 768);
    s_view->setDesignResolutionSize(512, 384, ResolutionPolicy::SHOW_ALL);
    s_view->setViewPortInPoints(10, 20, 100, 50);
    EXPECT_EQ(Camera::getDefaultViewport(), Vec4(20, 40, 200, 100));
}

TEST_F(Window, KeyTableMapsGlfwKeysToEngineCodes)
{
    const std::pair<int, int> cases[] = {
        { GLFW_KEY_A, 124 },
        { GLFW_KEY_Z, 149 },
        { GLFW_KEY_SPACE, 59 },
        { GLFW_KEY_ESCAPE, 6 },
        { GLFW_KEY_ENTER, 164 },
        { GLFW_KEY_KP_5, 81 },
        { GLFW_KEY_5, 81 },
        { GLFW_KEY_F1, 47 },
        { GLFW_KEY_F12, 58 },
        { GLFW_KEY_F13, 0 },
        { GLFW_KEY_RIGHT_SUPER, 19 },
        { GLFW_KEY_LEFT_SUPER, 19 },
        { GLFW_KEY_WORLD_1, 123 },
        { GLFW_KEY_WORLD_2, 0 },
        { GLFW_KEY_KP_DECIMAL, 74 },
        { GLFW_KEY_KP_EQUAL, 89 },
        { GLFW_KEY_MENU, 18 },
        { GLFW_KEY_UNKNOWN, 0 },
        { 9999, 0 },
    };
    for (auto [glfwKey, code] : cases)
        EXPECT_EQ(GLViewImpl::keyCodeForGLFWKey(glfwKey), code) << "GLFW key " << glfwKey;
}

// Records the text-input calls the window makes.
class TextSink : public IMEDelegate {
public:
    std::string text;
    int deletes = 0;
    std::vector<int> controls;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* bytes, size_t length) override { text.append(bytes, length); }
    void deleteBackward() override { ++deletes; }
    void controlKey(int keyCode) override { controls.push_back(keyCode); }
};

TEST_F(Window, HeldKeysGiveOneKeyboardEventButRepeatTextInput)
{
    std::vector<std::string> events;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode c, Event*) {
        events.push_back("down " + std::to_string(static_cast<int>(c)));
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode c, Event*) {
        events.push_back("up " + std::to_string(static_cast<int>(c)));
    };
    dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());

    for (int action : { GLFW_PRESS, GLFW_REPEAT, GLFW_REPEAT, GLFW_RELEASE })
        handlers->key(handlers->window, GLFW_KEY_BACKSPACE, 0, action, 0);
    for (int action : { GLFW_PRESS, GLFW_REPEAT, GLFW_RELEASE })
        handlers->key(handlers->window, GLFW_KEY_LEFT, 0, action, 0);
    for (int action : { GLFW_PRESS, GLFW_REPEAT, GLFW_RELEASE })
        handlers->key(handlers->window, GLFW_KEY_A, 0, action, 0);
    handlers->key(handlers->window, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);

    EXPECT_EQ(events,
        (std::vector<std::string> {
            "down 7", "up 7", "down 26", "up 26", "down 124", "up 124", "down 164" }));
    EXPECT_EQ(sink.deletes, 3);
    EXPECT_EQ(sink.controls, (std::vector<int> { 26, 26 }));
    EXPECT_EQ(sink.text, "\n");
    EXPECT_TRUE(sink.detachWithIME());
}

TEST_F(Window, CharactersBecomeUtf8AndPrivateUseKeysAreDropped)
{
    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());
    for (unsigned int cp : { 0x41u, 0xE9u, 0xF700u, 0x20ACu, 0xF739u, 0x1F409u })
        handlers->character(handlers->window, cp);
    // The dragon (U+1F409) keeps its four bytes rather than a truncated 16-bit unit.
    EXPECT_EQ(sink.text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89");
    EXPECT_TRUE(sink.detachWithIME());
}

struct MouseLog {
    std::vector<std::string> entries;
};

TEST_F(Window, LeftButtonEmulatesTouchZeroAndMouseEventsCarryButtons)
{
    // A 512x384 design shown on the 1024x768 frame: two pixels per point.
    s_view->setDesignResolutionSize(512, 384, ResolutionPolicy::SHOW_ALL);
    std::vector<std::string> touches;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        touches.push_back("began " + std::to_string(t->getID()) + " "
            + std::to_string(int(t->getLocationInView().x)) + ","
            + std::to_string(int(t->getLocationInView().y)));
        return true;
    };
    touch->onTouchMoved = [&](Touch* t, Event*) {
        touches.push_back("moved " + std::to_string(int(t->getLocationInView().x)) + ","
            + std::to_string(int(t->getLocationInView().y)));
    };
    touch->onTouchEnded = [&](Touch* t, Event*) { touches.push_back("ended " + std::to_string(t->getID())); };
    dispatcher()->addEventListenerWithFixedPriority(touch, 1);

    std::vector<std::string> mouse;
    auto* mice = EventListenerMouse::create();
    auto record = [&](const char* kind) {
        return [&mouse, kind](EventMouse* e) {
            mouse.push_back(std::string(kind) + " " + std::to_string(e->getMouseButton()) + " "
                + std::to_string(int(e->getCursorX())) + "," + std::to_string(int(e->getCursorY())));
        };
    };
    mice->onMouseDown = record("down");
    mice->onMouseUp = record("up");
    mice->onMouseMove = record("move");
    mice->onMouseScroll = [&](EventMouse* e) {
        mouse.push_back(
            "scroll " + std::to_string(int(e->getScrollX())) + " " + std::to_string(int(e->getScrollY())));
    };
    dispatcher()->addEventListenerWithFixedPriority(mice, 2);

    handlers->cursor(handlers->window, 200, 100);
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    handlers->cursor(handlers->window, 220, 120);
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    handlers->scroll(handlers->window, -1.0, 3.0);

    EXPECT_EQ(touches, (std::vector<std::string> { "began 0 100,50", "moved 110,60", "ended 0" }));
    EXPECT_EQ(mouse,
        (std::vector<std::string> { "move -1 100,50", "down 0 100,50", "move -1 110,60", "up 0 110,60",
            "down 1 110,60", "up 1 110,60", "scroll -1 3" }));
    EXPECT_FALSE(s_view->isCaptured());
}

TEST_F(Window, PressOutsideTheViewportStartsNoTouchButStillCaptures)
{
    // A 4:3 design on a 2:1 frame leaves bars left and right of the viewport.
    s_view->setFrameSize(1024, 512);
    s_view->setDesignResolutionSize(512, 384, ResolutionPolicy::SHOW_ALL);
    ASSERT_GT(s_view->getViewPortRect().origin.x, 100);
    int touches = 0;
    auto* touch = EventListenerTouchAllAtOnce::create();
    touch->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++touches; };
    touch->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { ++touches; };
    dispatcher()->addEventListenerWithFixedPriority(touch, 1);
    int ups = 0;
    auto* mice = EventListenerMouse::create();
    mice->onMouseUp = [&](EventMouse*) { ++ups; };
    dispatcher()->addEventListenerWithFixedPriority(mice, 2);

    handlers->cursor(handlers->window, 10, 10);
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_TRUE(s_view->isCaptured());
    handlers->button(handlers->window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(s_view->isCaptured());
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(ups, 1);
    s_view->setFrameSize(1024, 768);
}

TEST_F(Window, FocusChangesBecomeCustomEvents)
{
    std::vector<std::string> seen;
    for (const char* name : { GLViewImpl::EVENT_WINDOW_FOCUSED, GLViewImpl::EVENT_WINDOW_UNFOCUSED })
        dispatcher()->addCustomEventListener(
            name, [&seen](EventCustom* e) { seen.push_back(e->getEventName()); });
    handlers->focus(handlers->window, GLFW_TRUE);
    handlers->focus(handlers->window, GLFW_FALSE);
    EXPECT_EQ(seen, (std::vector<std::string> { "glview_window_focused", "glview_window_unfocused" }));
}

// Records where (in GL coordinates) its touch began and ended.
class CentreProbe : public KLTouchable {
public:
    static CentreProbe* create()
    {
        auto* node = new CentreProbe();
        node->autorelease();
        return node;
    }
    bool onTouchBegan(Touch* touch, Event*) override
    {
        began = touch->getLocation();
        beganInNode = convertTouchToNodeSpace(touch);
        ++beganCount;
        return true;
    }
    void onTouchEnded(Touch* touch, Event*) override
    {
        ended = touch->getLocation();
        ++endedCount;
    }
    Vec2 began;
    Vec2 beganInNode;
    Vec2 ended;
    int beganCount = 0;
    int endedCount = 0;
};

int runXdotool(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("xdotool"));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Window, RealClickAtTheCentreReachesATouchableNode)
{
    s_view->setFrameSize(1024, 768);
    s_view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    CentreProbe* probe = CentreProbe::create();
    probe->setPosition(Vec2(100, 50));
    scene()->addChild(probe);

    const auto windowId = std::to_string(reinterpret_cast<uintptr_t>(s_view->getNativeWindow()));
    ASSERT_EQ(runXdotool({ "windowraise", windowId }), 0);
    ASSERT_EQ(runXdotool({ "mousemove", "--sync", "--window", windowId, "512", "384" }), 0);
    ASSERT_EQ(runXdotool({ "click", "1" }), 0);
    // The X server delivers the events asynchronously: poll until they have arrived.
    for (int i = 0; i < 1000 && probe->endedCount == 0; ++i) {
        s_view->pollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(probe->beganCount, 1);
    ASSERT_EQ(probe->endedCount, 1);
    EXPECT_NEAR(probe->began.x, 512, 1.0f);
    EXPECT_NEAR(probe->began.y, 384, 1.0f);
    EXPECT_NEAR(probe->beganInNode.x, 412, 1.0f);
    EXPECT_NEAR(probe->beganInNode.y, 334, 1.0f);
    EXPECT_NEAR(probe->ended.x, 512, 1.0f);
    EXPECT_NEAR(probe->ended.y, 384, 1.0f);
}

TEST(WindowFailure, NoDisplayGivesNullAndTheCollectedGlfwErrors)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    GLViewImpl* view = GLViewImpl::createWithRect("Brimvale", Rect(0, 0, 320, 240), 1.0f, false);
    const std::string err = testing::internal::GetCapturedStderr();
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(view, nullptr);
    EXPECT_NE(err.find("Can't create window\nMore info: \nGLFWError #"), std::string::npos) << err;
}

TEST(WindowFailure, DpiFallsBackTo96WithoutAPhysicalWidth)
{
    EXPECT_EQ(GLViewImpl::computeDPI(1920, 527), 92);
    EXPECT_EQ(GLViewImpl::computeDPI(1920, 0), 96);
    EXPECT_EQ(GLViewImpl::computeDPI(0, 0), 96);
}

TEST(WindowFailure, VersionStringsParseAsLeadingNumbers)
{
    EXPECT_DOUBLE_EQ(GLViewImpl::parseGLVersion("4.5 (Compatibility Profile) Mesa 22.3.6"), 4.5);
    EXPECT_DOUBLE_EQ(GLViewImpl::parseGLVersion("1.4"), 1.4);
    EXPECT_DOUBLE_EQ(GLViewImpl::parseGLVersion("OpenGL ES 3.2"), 0.0);
    EXPECT_DOUBLE_EQ(GLViewImpl::parseGLVersion(""), 0.0);
    EXPECT_DOUBLE_EQ(GLViewImpl::parseGLVersion(nullptr), 0.0);
}

} // namespace
