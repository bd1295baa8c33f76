#include "ostrel/platform/OpenGLQueries.h"

#include "kiln/base/Director.h"
#include "kiln/platform/GLView.h"

#include <GLFW/glfw3.h>

#include <map>
#include <mutex>

#ifndef GL_NUM_EXTENSIONS
#define GL_NUM_EXTENSIONS 0x821D
#endif

namespace ostrel {
namespace {

using GetStringiFn = const GLubyte* (*)(GLenum, GLuint);

std::string readExtensions()
{
    if (const GLubyte* text = glGetString(GL_EXTENSIONS))
        return reinterpret_cast<const char*>(text);
    // Core profiles list extensions one by one.
    while (glGetError() != GL_NO_ERROR) { }
    auto getStringi = reinterpret_cast<GetStringiFn>(glfwGetProcAddress("glGetStringi"));
    if (!getStringi)
        return {};
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::string joined;
    for (GLint i = 0; i < count; ++i) {
        if (const GLubyte* name = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i))) {
            if (!joined.empty())
                joined += ' ';
            joined += reinterpret_cast<const char*>(name);
        }
    }
    return joined;
}

} // namespace

bool hasCurrentGLContext()
{
    // glfwGetCurrentContext only reads a thread-local slot; before glfwInit it reports
    // an error through the error callback and answers null, which is what we want.
    return glfwGetCurrentContext() != nullptr;
}

std::string getOpenGLString(unsigned int name)
{
    // The kept strings are shared by every thread; the lock is never held across a GL call.
    static std::mutex mutex;
    static std::map<unsigned int, std::string> kept;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = kept.find(name);
        if (it != kept.end() && !it->second.empty())
            return it->second;
    }
    if (!hasCurrentGLContext())
        return {};
    std::string value;
    if (name == GL_EXTENSIONS) {
        value = readExtensions();
    } else if (const GLubyte* text = glGetString(name)) {
        value = reinterpret_cast<const char*>(text);
    }
    std::lock_guard<std::mutex> lock(mutex);
    std::string& slot = kept[name];
    if (slot.empty())
        slot = std::move(value);
    return slot;
}

std::pair<int, int> getGLViewFrameSize()
{
    if (kiln::Director* director = kiln::Director::getInstanceIfExists()) {
        if (kiln::GLView* view = director->getOpenGLView()) {
            const kiln::Size& size = view->getFrameSize();
            return { static_cast<int>(size.width), static_cast<int>(size.height) };
        }
    }
    // Before the engine has a view (tools, tests): the window whose context is current.
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window)
        return { 0, 0 };
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    return { width, height };
}

} // namespace ostrel
