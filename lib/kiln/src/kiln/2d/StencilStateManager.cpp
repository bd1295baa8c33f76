#include "kiln/2d/StencilStateManager.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

#include <cassert>

namespace kiln {

namespace {

// The stencil bit held by the innermost clipping node being drawn.
int gLayer = -1;
// Stencil bits of the context, read once (0 = not read yet).
int gStencilBits = 0;

} // namespace

int StencilStateManager::getCurrentLayer()
{
    return gLayer;
}

int StencilStateManager::getStencilBits()
{
    if (gStencilBits == 0) {
        GLint bits = 0;
        gl().getIntegerv(GL_STENCIL_BITS, &bits);
        gStencilBits = bits;
        // The window asks for 8 bits; fewer would silently shorten the nesting depth.
        assert(gStencilBits >= 8 && "the GL context has fewer than 8 stencil bits");
    }
    return gStencilBits;
}

void StencilStateManager::drawFullScreenQuadClearStencil()
{
    Director* director = Director::getInstance();
    director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    static const GLfloat vertices[] = { -1, -1, 1, -1, 1, 1, -1, 1 };
    if (GLProgram* program
        = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR)) {
        program->use();
        program->setUniformLocationWith4f(program->getUniformLocationForName("u_color"), 1, 1, 1, 1);
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        gl().bindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        gl().drawArrays(GL_TRIANGLE_FAN, 0, 4);
        director->getRenderer()->addDrawnBatches(1);
        director->getRenderer()->addDrawnVertices(4);
    }

    director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

void StencilStateManager::onBeforeVisit()
{
    ++gLayer;
    assert(gLayer < getStencilBits() && "clipping nodes nested deeper than the stencil buffer has bits");
    const GLuint mask = 1u << gLayer;
    _mask_layer_le = mask | (mask - 1);

    _currentStencilEnabled = gl().isEnabled(GL_STENCIL_TEST);
    GLint value = 0;
    gl().getIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<GLuint>(value);
    gl().getIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<GLenum>(value);
    gl().getIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    gl().getIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<GLuint>(value);
    gl().getIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<GLenum>(value);
    gl().getIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<GLenum>(value);
    gl().getIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<GLenum>(value);

    gl().enable(GL_STENCIL_TEST);
    gl().stencilMask(mask);

    gl().getBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);
    gl().depthMask(GL_FALSE);

    // Clear only this layer's bit, so enclosing clipping nodes keep theirs.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // The function never passes: the stencil's pixels mark the stencil, never the colour.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    if (_alphaThreshold < 1.0f) {
        _currentAlphaTestEnabled = gl().isEnabled(GL_ALPHA_TEST);
        gl().getIntegerv(GL_ALPHA_TEST_FUNC, &value);
        _currentAlphaTestFunc = static_cast<GLenum>(value);
        glGetFloatv(GL_ALPHA_TEST_REF, &_currentAlphaTestRef);
        gl().enable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, _alphaThreshold);
    }
}

void StencilStateManager::onAfterDrawStencil()
{
    if (_alphaThreshold < 1.0f) {
        glAlphaFunc(_currentAlphaTestFunc, _currentAlphaTestRef);
        if (!_currentAlphaTestEnabled)
            gl().disable(GL_ALPHA_TEST);
    }
    gl().depthMask(_currentDepthWriteMask);

    glStencilFunc(GL_EQUAL, static_cast<GLint>(_mask_layer_le), _mask_layer_le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterVisit()
{
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    gl().stencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled)
        gl().disable(GL_STENCIL_TEST);
    --gLayer;
}

} // namespace kiln
