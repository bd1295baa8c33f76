#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Color.h"

#include <GL/glew.h>

#include <cstdint>

namespace kiln {

class GLView;

namespace experimental {

// A GL frame buffer with its clear values. The one in use is the default frame buffer,
// which stands for whatever frame buffer was bound when the director got its GL view
// (the window's). Every frame the director clears all frame buffers, so the window's
// colour, depth and stencil start at the clear colour, 1.0 and 0. Main thread only.
class FrameBuffer : public Ref {
public:
    // The default frame buffer, created on first call; null for a null view.
    static FrameBuffer* getOrCreateDefaultFBO(GLView* glView);
    static FrameBuffer* getDefaultFBO();
    static void clearAllFBOs();

    bool initWithGLView(GLView* glView);

    void applyFBO();
    void restoreFBO();
    void clearFBO();

    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    float getClearDepth() const { return _clearDepth; }
    void setClearStencil(int8_t stencil) { _clearStencil = stencil; }
    int8_t getClearStencil() const { return _clearStencil; }
    GLuint getFBO() const { return _fbo; }
    uint32_t getWidth() const { return _width; }
    uint32_t getHeight() const { return _height; }
    bool isDefaultFBO() const { return _isDefault; }

    ~FrameBuffer() override;

private:
    FrameBuffer();

    GLuint _fbo = 0;
    GLuint _previousFBO = 0;
    bool _fboBindingDirty = true;
    Color4F _clearColor { 0, 0, 0, 1 };
    float _clearDepth = 1.0f;
    int8_t _clearStencil = 0;
    uint32_t _width = 0;
    uint32_t _height = 0;
    bool _isDefault = false;
};

} // namespace experimental
} // namespace kiln
