#pragma once

#include <GL/glew.h>

#include <cstdint>

// The GL state cache: free functions through which all engine code binds programs and
// textures, sets blend factors and enables vertex attribute arrays. Each remembers the
// last value it gave to OpenGL and skips the call when the same value is asked again.
// It assumes it sees every change of the state it tracks: code that changes that state
// with direct GL calls must call invalidateStateCache afterwards.
// Main thread only (the thread that owns the GL context); no locks.
namespace kiln {
class Texture2D;
}

namespace kiln::GL {

// Vertex attribute array bits; bit i stands for attribute location i.
enum : std::uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX
    = VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

constexpr int MAX_TEXTURE_UNITS = 16;

void useProgram(GLuint program);
void deleteProgram(GLuint program);

void bindTexture2D(GLuint textureId);
// The texture's name on unit 0 and, when it has one, its alpha texture on unit 1.
void bindTexture2D(Texture2D* texture);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType);
void activeTexture(GLenum texture);
void deleteTexture(GLuint textureId);

// (GL_ONE, GL_ZERO) switches blending off.
void blendFunc(GLenum sfactor, GLenum dfactor);

void enableVertexAttribs(std::uint32_t flags);

// Vertex-array objects are not used; kept so that callers need not special-case it.
void bindVAO(GLuint vaoId);

// Forgets everything remembered (except the active texture unit) and resets the
// director's matrix stacks, so that the next request of each kind reaches GL.
void invalidateStateCache();

} // namespace kiln::GL
