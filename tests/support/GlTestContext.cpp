#include "support/GlTestContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace brimvale::test {
namespace {

pid_t xvfbPid = 0;
GLFWwindow* sharedWindow = nullptr;

void stopXvfb()
{
    if (sharedWindow) {
        glfwDestroyWindow(sharedWindow);
        sharedWindow = nullptr;
        glfwTerminate();
    }
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

} // namespace

bool ensureDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    return startPrivateDisplay();
}

bool startPrivateDisplay()
{
    if (xvfbPid > 0)
        return true;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Xvfb holds the test's output pipes: it must not outlive a test that crashed,
        // or the test runner waits for those pipes forever.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number followed by a newline once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    xvfbPid = pid;
    std::atexit(stopXvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

bool GlTestContext::ensure(int width, int height)
{
    if (sharedWindow)
        return true;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // llvmpipe's rasteriser threads are never joined and show up as leaks at exit.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!ensureDisplay())
        return false;
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    sharedWindow = glfwCreateWindow(width, height, "brimvale-test", nullptr, nullptr);
    if (!sharedWindow) {
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(sharedWindow);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    if (xvfbPid == 0)
        std::atexit(stopXvfb);
    return true;
}

GLFWwindow* GlTestContext::window()
{
    return sharedWindow;
}

} // namespace brimvale::test
