#pragma once

// One hidden GLFW window with a GL 2.1 context, made current on first use and kept for the
// whole benchmark run. GL benchmarks skip themselves when it cannot be made (no display).

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace bench {

inline bool ensureGlContext(int width = 1, int height = 1)
{
    static GLFWwindow* window = nullptr;
    if (window)
        return true;
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    window = glfwCreateWindow(width, height, "bench", nullptr, nullptr);
    if (!window)
        return false;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    return glewInit() == GLEW_OK;
}

} // namespace bench
