#include "ostrel/platform/GameWindow.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace ostrel {
namespace {

GLFWwindow*& gameWindow()
{
    static GLFWwindow* window = nullptr;
    return window;
}

} // namespace

void setGameWindow(GLFWwindow* window)
{
    gameWindow() = window;
}

GLFWwindow* findGameWindow()
{
    return gameWindow();
}

unsigned long gameWindowX11Id()
{
    GLFWwindow* window = gameWindow();
    return window ? static_cast<unsigned long>(glfwGetX11Window(window)) : 0ul;
}

} // namespace ostrel
