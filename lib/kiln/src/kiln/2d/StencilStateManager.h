#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace kiln {

// The stencil work of one clipping node, split into the three steps its render commands
// run: before the stencil is drawn (claim the next stencil bit, clear it, route the
// stencil's pixels into it), after the stencil (draw the content only where this bit and
// the bits of every enclosing clipping node are set) and after the content (restore the
// GL state found before). Each nesting level takes the next bit of a process-wide layer
// counter; an 8-bit stencil buffer allows 8 levels.
// Main thread only: the steps run while the renderer executes a frame.
class StencilStateManager {
public:
    StencilStateManager() = default;
    StencilStateManager(const StencilStateManager&) = delete;
    StencilStateManager& operator=(const StencilStateManager&) = delete;

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    // Stencil pixels whose alpha is not above the threshold leave no mark (below 1 only).
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // The stencil layer being drawn: -1 outside every clipping node.
    static int getCurrentLayer();
    // The granted stencil bits, read from GL the first time a clipping node draws.
    static int getStencilBits();

private:
    void drawFullScreenQuadClearStencil();

    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    GLboolean _currentStencilEnabled = GL_FALSE;
    GLuint _currentStencilWriteMask = ~0u;
    GLenum _currentStencilFunc = GL_ALWAYS;
    GLint _currentStencilRef = 0;
    GLuint _currentStencilValueMask = ~0u;
    GLenum _currentStencilFail = GL_KEEP;
    GLenum _currentStencilPassDepthFail = GL_KEEP;
    GLenum _currentStencilPassDepthPass = GL_KEEP;
    GLboolean _currentDepthWriteMask = GL_TRUE;
    GLboolean _currentAlphaTestEnabled = GL_FALSE;
    GLenum _currentAlphaTestFunc = GL_ALWAYS;
    GLfloat _currentAlphaTestRef = 1.0f;
    GLuint _mask_layer_le = 0;
};

} // namespace kiln
