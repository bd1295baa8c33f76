#include "kiln/platform/GLViewImpl.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventMouse.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Application.h"
#include "kiln/renderer/Camera.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace kiln {

const char* const GLViewImpl::EVENT_WINDOW_RESIZED = "glview_window_resized";
const char* const GLViewImpl::EVENT_WINDOW_FOCUSED = "glview_window_focused";
const char* const GLViewImpl::EVENT_WINDOW_UNFOCUSED = "glview_window_unfocused";

namespace {

using KeyCode = EventKeyboard::KeyCode;

// The one implementation object GLFW's callbacks are forwarded to.
GLViewImpl* s_glView = nullptr;

const std::unordered_map<int, int>& keyTable()
{
    static const std::unordered_map<int, int> table = [] {
        std::unordered_map<int, int> t;
        auto map = [&t](int glfwKey, KeyCode code) { t[glfwKey] = static_cast<int>(code); };
        map(GLFW_KEY_UNKNOWN, KeyCode::KEY_NONE);
        map(GLFW_KEY_SPACE, KeyCode::KEY_SPACE);
        map(GLFW_KEY_APOSTROPHE, KeyCode::KEY_APOSTROPHE);
        map(GLFW_KEY_COMMA, KeyCode::KEY_COMMA);
        map(GLFW_KEY_MINUS, KeyCode::KEY_MINUS);
        map(GLFW_KEY_PERIOD, KeyCode::KEY_PERIOD);
        map(GLFW_KEY_SLASH, KeyCode::KEY_SLASH);
        for (int i = 0; i <= 9; ++i) {
            t[GLFW_KEY_0 + i] = static_cast<int>(KeyCode::KEY_0) + i;
            t[GLFW_KEY_KP_0 + i] = static_cast<int>(KeyCode::KEY_0) + i;
        }
        map(GLFW_KEY_SEMICOLON, KeyCode::KEY_SEMICOLON);
        map(GLFW_KEY_EQUAL, KeyCode::KEY_EQUAL);
        for (int i = 0; i < 26; ++i)
            t[GLFW_KEY_A + i] = static_cast<int>(KeyCode::KEY_A) + i;
        map(GLFW_KEY_LEFT_BRACKET, KeyCode::KEY_LEFT_BRACKET);
        map(GLFW_KEY_BACKSLASH, KeyCode::KEY_BACK_SLASH);
        map(GLFW_KEY_RIGHT_BRACKET, KeyCode::KEY_RIGHT_BRACKET);
        map(GLFW_KEY_GRAVE_ACCENT, KeyCode::KEY_GRAVE);
        map(GLFW_KEY_WORLD_1, KeyCode::KEY_GRAVE);
        map(GLFW_KEY_WORLD_2, KeyCode::KEY_NONE);
        map(GLFW_KEY_ESCAPE, KeyCode::KEY_ESCAPE);
        map(GLFW_KEY_ENTER, KeyCode::KEY_ENTER);
        map(GLFW_KEY_TAB, KeyCode::KEY_TAB);
        map(GLFW_KEY_BACKSPACE, KeyCode::KEY_BACKSPACE);
        map(GLFW_KEY_INSERT, KeyCode::KEY_INSERT);
        map(GLFW_KEY_DELETE, KeyCode::KEY_DELETE);
        map(GLFW_KEY_RIGHT, KeyCode::KEY_RIGHT_ARROW);
        map(GLFW_KEY_LEFT, KeyCode::KEY_LEFT_ARROW);
        map(GLFW_KEY_DOWN, KeyCode::KEY_DOWN_ARROW);
        map(GLFW_KEY_UP, KeyCode::KEY_UP_ARROW);
        map(GLFW_KEY_PAGE_UP, KeyCode::KEY_PG_UP);
        map(GLFW_KEY_PAGE_DOWN, KeyCode::KEY_PG_DOWN);
        map(GLFW_KEY_HOME, KeyCode::KEY_HOME);
        map(GLFW_KEY_END, KeyCode::KEY_END);
        map(GLFW_KEY_CAPS_LOCK, KeyCode::KEY_CAPS_LOCK);
        map(GLFW_KEY_SCROLL_LOCK, KeyCode::KEY_SCROLL_LOCK);
        map(GLFW_KEY_NUM_LOCK, KeyCode::KEY_NUM_LOCK);
        map(GLFW_KEY_PRINT_SCREEN, KeyCode::KEY_PRINT);
        map(GLFW_KEY_PAUSE, KeyCode::KEY_PAUSE);
        for (int i = 0; i < 12; ++i)
            t[GLFW_KEY_F1 + i] = static_cast<int>(KeyCode::KEY_F1) + i;
        for (int key = GLFW_KEY_F13; key <= GLFW_KEY_F25; ++key)
            t[key] = static_cast<int>(KeyCode::KEY_NONE);
        map(GLFW_KEY_KP_DECIMAL, KeyCode::KEY_PERIOD);
        map(GLFW_KEY_KP_DIVIDE, KeyCode::KEY_KP_DIVIDE);
        map(GLFW_KEY_KP_MULTIPLY, KeyCode::KEY_KP_MULTIPLY);
        map(GLFW_KEY_KP_SUBTRACT, KeyCode::KEY_KP_MINUS);
        map(GLFW_KEY_KP_ADD, KeyCode::KEY_KP_PLUS);
        map(GLFW_KEY_KP_ENTER, KeyCode::KEY_KP_ENTER);
        map(GLFW_KEY_KP_EQUAL, KeyCode::KEY_EQUAL);
        map(GLFW_KEY_LEFT_SHIFT, KeyCode::KEY_LEFT_SHIFT);
        map(GLFW_KEY_LEFT_CONTROL, KeyCode::KEY_LEFT_CTRL);
        map(GLFW_KEY_LEFT_ALT, KeyCode::KEY_LEFT_ALT);
        map(GLFW_KEY_LEFT_SUPER, KeyCode::KEY_HYPER);
        map(GLFW_KEY_RIGHT_SHIFT, KeyCode::KEY_RIGHT_SHIFT);
        map(GLFW_KEY_RIGHT_CONTROL, KeyCode::KEY_RIGHT_CTRL);
        map(GLFW_KEY_RIGHT_ALT, KeyCode::KEY_RIGHT_ALT);
        map(GLFW_KEY_RIGHT_SUPER, KeyCode::KEY_HYPER);
        map(GLFW_KEY_MENU, KeyCode::KEY_MENU);
        return t;
    }();
    return table;
}

// UTF-8 of one code point; empty for surrogates and values past U+10FFFF.
std::string encodeUtf8(unsigned int cp)
{
    std::string out;
    if (!StringUtils::UTF32ToUTF8(std::u32string(1, static_cast<char32_t>(cp)), out))
        return {};
    return out;
}

// Function keys of another desktop's private-use area that some input methods
// send as characters; they are not text.
bool isPrivateUseControlCharacter(unsigned int cp)
{
    switch (cp) {
    case 0xF700:
    case 0xF701:
    case 0xF702:
    case 0xF703:
    case 0xF728:
    case 0xF729:
    case 0xF72B:
    case 0xF72C:
    case 0xF72D:
    case 0xF739:
        return true;
    default:
        return false;
    }
}

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

void onError(int errorID, const char* errorDesc)
{
    if (s_glView)
        s_glView->onGLFWError(errorID, errorDesc);
}
void onMouseButton(GLFWwindow* window, int button, int action, int modify)
{
    if (s_glView)
        s_glView->onGLFWMouseCallBack(window, button, action, modify);
}
void onMouseMove(GLFWwindow* window, double x, double y)
{
    if (s_glView)
        s_glView->onGLFWMouseMoveCallBack(window, x, y);
}
void onMouseScroll(GLFWwindow* window, double x, double y)
{
    if (s_glView)
        s_glView->onGLFWMouseScrollCallback(window, x, y);
}
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    if (s_glView)
        s_glView->onGLFWKeyCallback(window, key, scancode, action, mods);
}
void onChar(GLFWwindow* window, unsigned int character)
{
    if (s_glView)
        s_glView->onGLFWCharCallback(window, character);
}
void onWindowPos(GLFWwindow* window, int x, int y)
{
    if (s_glView)
        s_glView->onGLFWWindowPosCallback(window, x, y);
}
void onFramebufferSize(GLFWwindow* window, int w, int h)
{
    if (s_glView)
        s_glView->onGLFWframebuffersize(window, w, h);
}
void onWindowSize(GLFWwindow* window, int w, int h)
{
    if (s_glView)
        s_glView->onGLFWWindowSizeFunCallback(window, w, h);
}
void onWindowIconify(GLFWwindow* window, int iconified)
{
    if (s_glView)
        s_glView->onGLFWWindowIconifyCallback(window, iconified);
}
void onWindowFocus(GLFWwindow* window, int focused)
{
    if (s_glView)
        s_glView->onGLFWWindowFocusCallback(window, focused);
}

} // namespace

// ---------------------------------------------------------------------------------
// Creation

GLViewImpl::GLViewImpl()
{
    _viewName = "kiln";
    keyTable();
    s_glView = this;
    glfwSetErrorCallback(onError);
    glfwInit();
}

GLViewImpl::~GLViewImpl()
{
    s_glView = nullptr;
    glfwTerminate();
}

GLViewImpl* GLViewImpl::createWithRect(
    const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable)
{
    // One implementation object at a time: the callbacks reach it through one
    // pointer.
    if (s_glView) {
        reportError(
            "Can't create window\nMore info: \nanother window already exists", "Error launch application");
        return nullptr;
    }
    auto* view = new GLViewImpl();
    if (view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void GLViewImpl::reportError(const std::string& text, const std::string& caption)
{
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    kiln::log("%s: %s", caption.c_str(), text.c_str());
}

double GLViewImpl::parseGLVersion(const char* version)
{
    if (!version)
        return 0.0;
    return std::atof(version);
}

int GLViewImpl::keyCodeForGLFWKey(int glfwKey)
{
    const auto& table = keyTable();
    auto it = table.find(glfwKey);
    return it == table.end() ? 0 : it->second;
}

bool GLViewImpl::initWithRect(const std::string& viewName, Rect rect, float frameZoomFactor, bool resizable)
{
    setViewName(viewName);
    _frameZoomFactor = frameZoomFactor;

    const GLContextAttrs attrs = getGLContextAttrs();
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    // Any profile at 2.0 or above: drivers then hand out a compatibility context,
    // which the renderer needs (client-side arrays, alpha test, luminance
    // formats).
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);

    const int needWidth = static_cast<int>(rect.size.width * _frameZoomFactor);
    const int needHeight = static_cast<int>(rect.size.height * _frameZoomFactor);
    _mainWindow = glfwCreateWindow(needWidth, needHeight, _viewName.c_str(), _monitor, nullptr);
    if (!_mainWindow) {
        std::string message = "Can't create window";
        if (!_glfwError.empty()) {
            message.append("\nMore info: \n");
            message.append(_glfwError);
        }
        reportError(message, "Error launch application");
        return false;
    }

    int realW = 0;
    int realH = 0;
    glfwGetWindowSize(_mainWindow, &realW, &realH);
    if (realW != needWidth)
        rect.size.width = realW / _frameZoomFactor;
    if (realH != needHeight)
        rect.size.height = realH / _frameZoomFactor;

    glfwMakeContextCurrent(_mainWindow);
    glfwSetMouseButtonCallback(_mainWindow, onMouseButton);
    glfwSetCursorPosCallback(_mainWindow, onMouseMove);
    glfwSetScrollCallback(_mainWindow, onMouseScroll);
    glfwSetCharCallback(_mainWindow, onChar);
    glfwSetKeyCallback(_mainWindow, onKey);
    glfwSetWindowPosCallback(_mainWindow, onWindowPos);
    glfwSetFramebufferSizeCallback(_mainWindow, onFramebufferSize);
    glfwSetWindowSizeCallback(_mainWindow, onWindowSize);
    glfwSetWindowIconifyCallback(_mainWindow, onWindowIconify);
    glfwSetWindowFocusCallback(_mainWindow, onWindowFocus);

    setFrameSize(rect.size.width, rect.size.height);

    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (parseGLVersion(glVersion) < 1.5) {
        char message[512];
        std::snprintf(message, sizeof message,
            "OpenGL 1.5 or higher is required (your version is %s). "
            "Please upgrade the driver of your video card.",
            glVersion ? glVersion : "");
        reportError(message, "OpenGL version too old");
        return false;
    }

    initGlew();

    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    return true;
}

bool GLViewImpl::initGlew()
{
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK) {
        reportError(reinterpret_cast<const char*>(glewGetErrorString(error)), "OpenGL error");
        return false;
    }

    if (GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader)
        kiln::log("Ready for GLSL");
    else
        kiln::log("Not totally ready :(");

    if (glewIsSupported("GL_VERSION_2_0"))
        kiln::log("Ready for OpenGL 2.0");
    else
        kiln::log("OpenGL 2.0 not supported");

    if (glGenFramebuffers != nullptr)
        return true;

    kiln::log("OpenGL: glGenFramebuffers is nullptr, try to detect an extension");
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions)
        extensions = "";
    auto fetch = [](const char* name, const char* suffix) {
        std::string full = std::string(name) + suffix;
        return glfwGetProcAddress(full.c_str());
    };
    auto fetchAll = [&](const char* suffix) {
        glIsRenderbuffer = reinterpret_cast<PFNGLISRENDERBUFFERPROC>(fetch("glIsRenderbuffer", suffix));
        glBindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(fetch("glBindRenderbuffer", suffix));
        glDeleteRenderbuffers
            = reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(fetch("glDeleteRenderbuffers", suffix));
        glGenRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(fetch("glGenRenderbuffers", suffix));
        glRenderbufferStorage
            = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(fetch("glRenderbufferStorage", suffix));
        glGetRenderbufferParameteriv = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(
            fetch("glGetRenderbufferParameteriv", suffix));
        glIsFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFERPROC>(fetch("glIsFramebuffer", suffix));
        glBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(fetch("glBindFramebuffer", suffix));
        glDeleteFramebuffers
            = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(fetch("glDeleteFramebuffers", suffix));
        glGenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(fetch("glGenFramebuffers", suffix));
        glCheckFramebufferStatus
            = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(fetch("glCheckFramebufferStatus", suffix));
        glFramebufferTexture1D
            = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE1DPROC>(fetch("glFramebufferTexture1D", suffix));
        glFramebufferTexture2D
            = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(fetch("glFramebufferTexture2D", suffix));
        glFramebufferTexture3D
            = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE3DPROC>(fetch("glFramebufferTexture3D", suffix));
        glFramebufferRenderbuffer
            = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(fetch("glFramebufferRenderbuffer", suffix));
        glGetFramebufferAttachmentParameteriv
            = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
                fetch("glGetFramebufferAttachmentParameteriv", suffix));
        glGenerateMipmap = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(fetch("glGenerateMipmap", suffix));
    };
    if (std::strstr(extensions, "ARB_framebuffer_object")) {
        kiln::log("OpenGL: ARB_framebuffer_object is supported");
        fetchAll("");
    } else if (std::strstr(extensions, "EXT_framebuffer_object")) {
        kiln::log("OpenGL: EXT_framebuffer_object is supported");
        fetchAll("EXT");
    } else {
        kiln::log("OpenGL: No framebuffers extension is supported");
        kiln::log("OpenGL: Any call to Fbo will crash!");
        reportError("No OpenGL framebuffer support. Please upgrade the driver of "
                    "your video card.",
            "OpenGL error");
        return false;
    }
    return true;
}

int GLViewImpl::computeDPI(int widthPixels, int widthMillimetres)
{
    // Xvfb and some projectors report no physical size: keep the usual 96.
    if (widthPixels <= 0 || widthMillimetres <= 0)
        return 96;
    return static_cast<int>(
        static_cast<float>(widthPixels) * 254.0f / static_cast<float>(widthMillimetres) / 10.0f);
}

int GLViewImpl::getDPI()
{
    static int dpi = -1;
    if (dpi != -1)
        return dpi;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int widthMM = 0;
    if (monitor)
        glfwGetMonitorPhysicalSize(monitor, &widthMM, nullptr);
    dpi = computeDPI(mode ? mode->width : 0, widthMM);
    return dpi;
}

// ---------------------------------------------------------------------------------
// Window operations

void GLViewImpl::end()
{
    if (_mainWindow) {
        glfwSetWindowShouldClose(_mainWindow, 1);
        _mainWindow = nullptr;
    }
    release();
}

void GLViewImpl::swapBuffers()
{
    if (_mainWindow)
        glfwSwapBuffers(_mainWindow);
}

bool GLViewImpl::windowShouldClose()
{
    if (!_mainWindow)
        return true;
    return glfwWindowShouldClose(_mainWindow) != 0;
}

void GLViewImpl::pollEvents()
{
    glfwPollEvents();
}

void GLViewImpl::setCursorVisible(bool isVisible)
{
    if (!_mainWindow)
        return;
    glfwSetInputMode(_mainWindow, GLFW_CURSOR, isVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void* GLViewImpl::getNativeWindow() const
{
    if (!_mainWindow)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(glfwGetX11Window(_mainWindow)));
}

void GLViewImpl::setFrameSize(float width, float height)
{
    GLView::setFrameSize(width, height);
    updateFrameSize();
}

void GLViewImpl::updateFrameSize()
{
    if (_screenSize.width <= 0 || _screenSize.height <= 0 || !_mainWindow)
        return;
    int w = 0;
    int h = 0;
    glfwGetWindowSize(_mainWindow, &w, &h);
    int frameBufferW = 0;
    int frameBufferH = 0;
    glfwGetFramebufferSize(_mainWindow, &frameBufferW, &frameBufferH);

    int targetW = 0;
    int targetH = 0;
    if (frameBufferW == 2 * w && frameBufferH == 2 * h) {
        _retinaFactor = _isRetinaEnabled ? 1 : 2;
        targetW = static_cast<int>(_screenSize.width / 2 * _retinaFactor * _frameZoomFactor);
        targetH = static_cast<int>(_screenSize.height / 2 * _retinaFactor * _frameZoomFactor);
        _isInRetinaMonitor = true;
    } else {
        if (_isInRetinaMonitor)
            _retinaFactor = 1;
        targetW = static_cast<int>(_screenSize.width * _retinaFactor * _frameZoomFactor);
        targetH = static_cast<int>(_screenSize.height * _retinaFactor * _frameZoomFactor);
        _isInRetinaMonitor = false;
    }
    // Asking for the size the window already has would only queue another notification.
    if (targetW != w || targetH != h)
        glfwSetWindowSize(_mainWindow, targetW, targetH);
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor)
{
    if (std::fabs(_frameZoomFactor - zoomFactor) < FLT_EPSILON)
        return;
    _frameZoomFactor = zoomFactor;
    updateFrameSize();
}

void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h)
{
    const float k = _retinaFactor * _frameZoomFactor;
    Camera::setDefaultViewport(x * _scaleX * k + _viewPortRect.origin.x * k,
        y * _scaleY * k + _viewPortRect.origin.y * k, w * _scaleX * k, h * _scaleY * k);
}

void GLViewImpl::setScissorInPoints(float x, float y, float w, float h)
{
    const float k = _retinaFactor * _frameZoomFactor;
    glScissor(static_cast<GLint>(x * _scaleX * k + _viewPortRect.origin.x * k),
        static_cast<GLint>(y * _scaleY * k + _viewPortRect.origin.y * k),
        static_cast<GLsizei>(w * _scaleX * k), static_cast<GLsizei>(h * _scaleY * k));
}

Rect GLViewImpl::getScissorRect() const
{
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    const float k = _retinaFactor * _frameZoomFactor;
    return Rect((params[0] - _viewPortRect.origin.x * k) / (_scaleX * k),
        (params[1] - _viewPortRect.origin.y * k) / (_scaleY * k), params[2] / (_scaleX * k),
        params[3] / (_scaleY * k));
}

// ---------------------------------------------------------------------------------
// Notifications

void GLViewImpl::onGLFWError(int errorID, const char* errorDesc)
{
    char text[1024];
    std::snprintf(text, sizeof text, "GLFWError #%d Happen, %s", errorID, errorDesc ? errorDesc : "");
    if (_mainWindow) {
        _glfwError = text;
    } else {
        // Collected so that every start-up error reaches the creation failure
        // message.
        _glfwError.append(text);
        _glfwError.append("\n");
    }
}

void GLViewImpl::onGLFWMouseCallBack(GLFWwindow* /*window*/, int button, int action, int /*modify*/)
{
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            _captured = true;
            if (_viewPortRect.equals(Rect::ZERO) || _viewPortRect.containsPoint(Vec2(_mouseX, _mouseY))) {
                intptr_t id = 0;
                handleTouchesBegin(1, &id, &_mouseX, &_mouseY);
            }
        } else if (action == GLFW_RELEASE && _captured) {
            _captured = false;
            intptr_t id = 0;
            handleTouchesEnd(1, &id, &_mouseX, &_mouseY);
        }
    }

    const float cursorX = (_mouseX - _viewPortRect.origin.x) / _scaleX;
    const float cursorY = (_mouseY - _viewPortRect.origin.y) / _scaleY;
    if (action == GLFW_PRESS || action == GLFW_RELEASE) {
        EventMouse event(action == GLFW_PRESS ? EventMouse::MouseEventType::MOUSE_DOWN
                                              : EventMouse::MouseEventType::MOUSE_UP);
        event.setCursorPosition(cursorX, cursorY);
        event.setMouseButton(button);
        dispatcher()->dispatchEvent(&event);
    }
}

void GLViewImpl::onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y)
{
    _mouseX = static_cast<float>(x) / _frameZoomFactor;
    _mouseY = static_cast<float>(y) / _frameZoomFactor;
    if (_isInRetinaMonitor && _retinaFactor == 1) {
        _mouseX *= 2;
        _mouseY *= 2;
    }

    if (_captured) {
        intptr_t id = 0;
        handleTouchesMove(1, &id, &_mouseX, &_mouseY);
    }

    const float cursorX = (_mouseX - _viewPortRect.origin.x) / _scaleX;
    const float cursorY = (_mouseY - _viewPortRect.origin.y) / _scaleY;
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    if (window) {
        if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS)
            event.setMouseButton(EventMouse::BUTTON_LEFT);
        else if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS)
            event.setMouseButton(EventMouse::BUTTON_RIGHT);
        else if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS)
            event.setMouseButton(EventMouse::BUTTON_MIDDLE);
    }
    event.setCursorPosition(cursorX, cursorY);
    dispatcher()->dispatchEvent(&event);
}

void GLViewImpl::onGLFWMouseScrollCallback(GLFWwindow* /*window*/, double x, double y)
{
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setScrollData(static_cast<float>(x), static_cast<float>(y));
    event.setCursorPosition(
        (_mouseX - _viewPortRect.origin.x) / _scaleX, (_mouseY - _viewPortRect.origin.y) / _scaleY);
    dispatcher()->dispatchEvent(&event);
}

void GLViewImpl::onGLFWKeyCallback(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/)
{
    const int code = keyCodeForGLFWKey(key);
    if (action != GLFW_REPEAT) {
        EventKeyboard event(static_cast<KeyCode>(code), action == GLFW_PRESS);
        dispatcher()->dispatchEvent(&event);
    }
    if (action == GLFW_RELEASE)
        return;

    switch (static_cast<KeyCode>(code)) {
    case KeyCode::KEY_BACKSPACE:
        IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        break;
    case KeyCode::KEY_ESCAPE:
    case KeyCode::KEY_HOME:
    case KeyCode::KEY_DELETE:
    case KeyCode::KEY_END:
    case KeyCode::KEY_LEFT_ARROW:
    case KeyCode::KEY_RIGHT_ARROW:
    case KeyCode::KEY_KP_HOME:
    case KeyCode::KEY_KP_DELETE:
        IMEDispatcher::sharedDispatcher()->dispatchControlKey(code);
        break;
    case KeyCode::KEY_ENTER:
        onGLFWCharCallback(window, '\n');
        break;
    default:
        break;
    }
}

void GLViewImpl::onGLFWCharCallback(GLFWwindow* /*window*/, unsigned int character)
{
    if (isPrivateUseControlCharacter(character))
        return;
    const std::string utf8 = encodeUtf8(character);
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8.c_str(), utf8.size());
}

void GLViewImpl::onGLFWWindowPosCallback(GLFWwindow* /*window*/, int /*x*/, int /*y*/)
{
    Director::getInstance()->setViewport();
}

void GLViewImpl::onGLFWframebuffersize(GLFWwindow* window, int w, int h)
{
    // A minimised window reports 0: the ratios below would divide by it.
    if (w <= 0 || h <= 0)
        return;
    const float frameSizeW = _screenSize.width;
    const float frameSizeH = _screenSize.height;
    const float factorX = frameSizeW / static_cast<float>(w) * _retinaFactor * _frameZoomFactor;
    const float factorY = frameSizeH / static_cast<float>(h) * _retinaFactor * _frameZoomFactor;

    if (std::fabs(factorX - 0.5f) < FLT_EPSILON && std::fabs(factorY - 0.5f) < FLT_EPSILON) {
        _isInRetinaMonitor = true;
        _retinaFactor = _isRetinaEnabled ? 1 : 2;
        glfwSetWindowSize(window, static_cast<int>(frameSizeW * 0.5f * _retinaFactor * _frameZoomFactor),
            static_cast<int>(frameSizeH * 0.5f * _retinaFactor * _frameZoomFactor));
    } else if (std::fabs(factorX - 2.0f) < FLT_EPSILON && std::fabs(factorY - 2.0f) < FLT_EPSILON) {
        _isInRetinaMonitor = false;
        _retinaFactor = 1;
        glfwSetWindowSize(window, static_cast<int>(frameSizeW * _retinaFactor * _frameZoomFactor),
            static_cast<int>(frameSizeH * _retinaFactor * _frameZoomFactor));
    }
}

void GLViewImpl::onGLFWWindowSizeFunCallback(GLFWwindow* /*window*/, int width, int height)
{
    if (width == 0 || height == 0 || _resolutionPolicy == ResolutionPolicy::UNKNOWN)
        return;
    const Size baseDesignSize = _designResolutionSize;
    const ResolutionPolicy basePolicy = _resolutionPolicy;
    const int frameWidth = static_cast<int>(width / _frameZoomFactor);
    const int frameHeight = static_cast<int>(height / _frameZoomFactor);
    // The window already has this size: only the view records it. Resizing the window
    // from inside its own notification would answer each queued notification with its
    // stale size, and two queued changes would then bounce back and forth for ever.
    GLView::setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    setDesignResolutionSize(baseDesignSize.width, baseDesignSize.height, basePolicy);
    Director::getInstance()->setViewport();
    dispatcher()->dispatchCustomEvent(EVENT_WINDOW_RESIZED, nullptr);
}

void GLViewImpl::onGLFWWindowIconifyCallback(GLFWwindow* /*window*/, int iconified)
{
    Application* app = Application::getInstance();
    if (!app)
        return;
    if (iconified == GLFW_TRUE)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

void GLViewImpl::onGLFWWindowFocusCallback(GLFWwindow* /*window*/, int focused)
{
    dispatcher()->dispatchCustomEvent(
        focused == GLFW_TRUE ? EVENT_WINDOW_FOCUSED : EVENT_WINDOW_UNFOCUSED, nullptr);
}

} // namespace kiln
