#include "kiln/renderer/FrameBuffer.h"

#include "kiln/renderer/GLApi.h"

#include <algorithm>
#include <vector>

namespace kiln::experimental {

namespace {

// Every live frame buffer, in creation order.
std::vector<FrameBuffer*>& liveFrameBuffers()
{
    static std::vector<FrameBuffer*> buffers;
    return buffers;
}

FrameBuffer* defaultFrameBuffer = nullptr;

GLuint currentFramebufferBinding()
{
    GLint binding = 0;
    gl().getIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return static_cast<GLuint>(binding);
}

} // namespace

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* glView)
{
    if (!defaultFrameBuffer) {
        auto* buffer = new FrameBuffer();
        if (buffer->initWithGLView(glView)) {
            buffer->autorelease();
            buffer->_isDefault = true;
        } else {
            delete buffer;
            buffer = nullptr;
        }
        defaultFrameBuffer = buffer;
    }
    return defaultFrameBuffer;
}

FrameBuffer* FrameBuffer::getDefaultFBO()
{
    return defaultFrameBuffer;
}

void FrameBuffer::clearAllFBOs()
{
    for (FrameBuffer* buffer : liveFrameBuffers())
        buffer->clearFBO();
}

FrameBuffer::FrameBuffer()
{
    liveFrameBuffers().push_back(this);
}

FrameBuffer::~FrameBuffer()
{
    // The default frame buffer stands for the window's; it is not ours to delete.
    if (!_isDefault && _fbo)
        gl().deleteFramebuffers(1, &_fbo);
    auto& buffers = liveFrameBuffers();
    buffers.erase(std::remove(buffers.begin(), buffers.end(), this), buffers.end());
    if (defaultFrameBuffer == this)
        defaultFrameBuffer = nullptr;
}

bool FrameBuffer::initWithGLView(GLView* glView)
{
    if (!glView)
        return false;
    _fbo = currentFramebufferBinding();
    return true;
}

void FrameBuffer::applyFBO()
{
    _previousFBO = currentFramebufferBinding();
    gl().bindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Render targets are never attached in this system; the default frame buffer skips
    // attachment, so there is nothing to re-attach.
    if (_fboBindingDirty && !_isDefault)
        _fboBindingDirty = false;
    gl().checkFramebufferStatus(GL_FRAMEBUFFER);
}

void FrameBuffer::restoreFBO()
{
    gl().bindFramebuffer(GL_FRAMEBUFFER, _previousFBO);
}

void FrameBuffer::clearFBO()
{
    applyFBO();
    gl().clearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    gl().clearDepth(_clearDepth);
    gl().clearStencil(_clearStencil);
    gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    restoreFBO();
}

} // namespace kiln::experimental
