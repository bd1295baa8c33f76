#pragma once

struct GLFWwindow;

namespace ostrel {

// The game's own window, handed in by the application when it creates it; dialogs
// and web pages are placed over it. Null until set. Main thread only.
void setGameWindow(GLFWwindow* window);
GLFWwindow* findGameWindow();
// The X11 id of the game window; 0 without one.
unsigned long gameWindowX11Id();

} // namespace ostrel
