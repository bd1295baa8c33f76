#pragma once

struct GLFWwindow;

namespace brimvale::test {

// One hidden GLFW window with a current OpenGL context, shared by every test of a
// test program (creating a context costs ~50 ms). When no X display is set, a
// private Xvfb is started first and stopped at exit. GLEW is initialised.
// Main thread only.
class GlTestContext {
public:
    // Creates the context on first use; false (with a test failure message from the
    // caller's side to add) when no display or context could be had.
    static bool ensure(int width = 320, int height = 240);
    static GLFWwindow* window();
};

// Starts a private Xvfb and points DISPLAY at it when DISPLAY is unset. True when a
// display is available afterwards.
bool ensureDisplay();

// Starts a private Xvfb whatever DISPLAY says and points DISPLAY at it, for tests that
// need a screen no other program's windows can cover (real pointer clicks). Stopped at
// exit; true when it runs.
bool startPrivateDisplay();

} // namespace brimvale::test
