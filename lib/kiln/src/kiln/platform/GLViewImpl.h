#pragma once

#include "kiln/platform/GLView.h"

#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace kiln {

// The desktop window on GLFW: creates the window and its OpenGL context (a
// compatibility context, never the core profile), loads the GL entry points
// through GLEW, follows the window's own notifications (position, size,
// framebuffer size, iconify, focus) and turns keyboard, character, mouse and
// scroll input into engine events, text input and an emulated single touch
// (left button, id 0).
//
// One object exists at a time: GLFW's callbacks reach it through a process-wide
// pointer set by the constructor and cleared by the destructor, and are ignored
// when no object exists. Main thread only (GLFW delivers every callback while
// polling).
class GLViewImpl : public GLView {
public:
    static const char* const EVENT_WINDOW_RESIZED;
    static const char* const EVENT_WINDOW_FOCUSED;
    static const char* const EVENT_WINDOW_UNFOCUSED;

    // Null when GLFW cannot start, the window cannot be created or GL is older
    // than 1.5; the reason is written to stderr and the log.
    static GLViewImpl* createWithRect(
        const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f, bool resizable = false);

    // Dots per inch of the primary monitor, computed once per process (96 when
    // the monitor reports no physical width).
    static int getDPI();
    // Pixels x 254 / millimetres / 10, truncated; 96 without a physical width.
    static int computeDPI(int widthPixels, int widthMillimetres);

    // The engine key code of a GLFW key number (0 for keys without one).
    static int keyCodeForGLFWKey(int glfwKey);
    // The leading decimal number of a GL version string; 0 when there is none.
    static double parseGLVersion(const char* version);

    void end() override;
    bool isOpenGLReady() override { return _mainWindow != nullptr; }
    void swapBuffers() override;
    bool windowShouldClose() override;
    void pollEvents() override;

    void setFrameSize(float width, float height) override;
    void setFrameZoomFactor(float zoomFactor) override;
    float getFrameZoomFactor() const override { return _frameZoomFactor; }
    void setCursorVisible(bool isVisible) override;
    int getRetinaFactor() const override { return _retinaFactor; }
    bool isRetinaDisplay() const override { return _isInRetinaMonitor; }

    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;
    Rect getScissorRect() const override;

    void* getNativeWindow() const override;
    GLFWwindow* getWindow() const { return _mainWindow; }
    bool isCaptured() const { return _captured; }
    const std::string& getGLFWErrorText() const { return _glfwError; }

    // GLFW notifications; public so that the process-wide trampolines can reach
    // them.
    void onGLFWError(int errorID, const char* errorDesc);
    void onGLFWMouseCallBack(GLFWwindow* window, int button, int action, int modify);
    void onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y);
    void onGLFWMouseScrollCallback(GLFWwindow* window, double x, double y);
    void onGLFWKeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    void onGLFWCharCallback(GLFWwindow* window, unsigned int character);
    void onGLFWWindowPosCallback(GLFWwindow* windows, int x, int y);
    void onGLFWframebuffersize(GLFWwindow* window, int w, int h);
    void onGLFWWindowSizeFunCallback(GLFWwindow* window, int width, int height);
    void onGLFWWindowIconifyCallback(GLFWwindow* window, int iconified);
    void onGLFWWindowFocusCallback(GLFWwindow* window, int focused);

protected:
    GLViewImpl();
    ~GLViewImpl() override;

    bool initWithRect(const std::string& viewName, Rect rect, float frameZoomFactor, bool resizable);
    bool initGlew();
    void updateFrameSize();
    // Stands for the message box of a desktop without one: stderr and the log.
    static void reportError(const std::string& text, const std::string& caption);

    bool _captured = false;
    bool _supportTouch = false;
    bool _isInRetinaMonitor = false;
    bool _isRetinaEnabled = false;
    int _retinaFactor = 1;
    float _frameZoomFactor = 1.0f;
    GLFWwindow* _mainWindow = nullptr;
    GLFWmonitor* _monitor = nullptr;
    std::string _glfwError;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
};

} // namespace kiln
