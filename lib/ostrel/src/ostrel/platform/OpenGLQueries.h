#pragma once

#include <string>
#include <utility>

namespace ostrel {

// Whether the calling thread has a current OpenGL context (made current through GLFW).
bool hasCurrentGLContext();

// One kept query per OpenGL string (GL_VENDOR, GL_RENDERER, GL_EXTENSIONS,
// GL_SHADING_LANGUAGE_VERSION, GL_VERSION): the first call with a current context
// reads it, later calls answer the kept text (read again only while it is empty).
// Without a current context nothing is read and the kept text (maybe "") is answered.
// The extension list of a core-profile context is joined with spaces. Reads happen
// only on a thread with a current context; any thread may ask for the kept text.
std::string getOpenGLString(unsigned int name);

// The frame size of the director's OpenGL view, each truncated to an int; without a
// view, the framebuffer size of the window whose context is current; (0, 0) without
// either.
std::pair<int, int> getGLViewFrameSize();

} // namespace ostrel
