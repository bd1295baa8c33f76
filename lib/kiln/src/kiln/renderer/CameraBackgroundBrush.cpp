#include "kiln/renderer/CameraBackgroundBrush.h"

#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"

#include <cstddef>

namespace kiln {

CameraBackgroundBrush::CameraBackgroundBrush() = default;

CameraBackgroundBrush::~CameraBackgroundBrush()
{
    if (_glProgramState)
        _glProgramState->release();
}

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush()
{
    auto* brush = new CameraBackgroundBrush();
    brush->init();
    brush->autorelease();
    return brush;
}

CameraBackgroundBrush* CameraBackgroundBrush::createDepthBrush(float depth)
{
    auto* brush = new CameraBackgroundDepthBrush();
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->_depth = depth;
    brush->autorelease();
    return brush;
}

bool CameraBackgroundDepthBrush::init()
{
    _glProgramState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_CAMERA_CLEAR);
    if (_glProgramState)
        _glProgramState->retain();

    _quad.bl.vertices = Vec3(-1, -1, 0);
    _quad.br.vertices = Vec3(1, -1, 0);
    _quad.tl.vertices = Vec3(-1, 1, 0);
    _quad.tr.vertices = Vec3(1, 1, 0);
    for (V3F_C4B_T2F* vertex : { &_quad.bl, &_quad.br, &_quad.tl, &_quad.tr })
        vertex->colors = Color4B(0, 0, 0, 1);
    _quad.bl.texCoords = { 0, 0 };
    _quad.br.texCoords = { 1, 0 };
    _quad.tl.texCoords = { 0, 1 };
    _quad.tr.texCoords = { 1, 1 };
    return true;
}

void CameraBackgroundDepthBrush::drawBackground(Camera*)
{
    // Without its program (no GL context, or the program failed to build) there is
    // nothing to draw with.
    if (!_glProgramState)
        return;

    const GLboolean colorMask = _clearColor ? GL_TRUE : GL_FALSE;
    gl().colorMask(colorMask, colorMask, colorMask, colorMask);
    gl().stencilMask(0);

    const GLboolean oldDepthTest = gl().isEnabled(GL_DEPTH_TEST);
    GLint oldDepthFunc = GL_LESS;
    gl().getIntegerv(GL_DEPTH_FUNC, &oldDepthFunc);
    GLboolean oldDepthMask = GL_FALSE;
    gl().getBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);

    gl().depthMask(GL_TRUE);
    gl().enable(GL_DEPTH_TEST);
    gl().depthFunc(GL_ALWAYS);

    _glProgramState->setUniformFloat("depth", _depth);
    _glProgramState->apply(Mat4::IDENTITY);

    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto* base = reinterpret_cast<const unsigned char*>(&_quad);
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
        base + offsetof(V3F_C4B_T2F, vertices));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
        sizeof(V3F_C4B_T2F), base + offsetof(V3F_C4B_T2F, colors));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
        base + offsetof(V3F_C4B_T2F, texCoords));
    static const GLubyte indices[6] = { 0, 1, 2, 3, 2, 1 };
    gl().drawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);

    if (!oldDepthTest)
        gl().disable(GL_DEPTH_TEST);
    gl().depthFunc(static_cast<GLenum>(oldDepthFunc));
    if (!oldDepthMask)
        gl().depthMask(GL_FALSE);

    // The low 20 bits, as the engine has always set it; every stencil bit of the
    // window's 8-bit buffer is writable again.
    gl().stencilMask(0xFFFFF);
    gl().colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace kiln
