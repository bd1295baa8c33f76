#pragma once

#include <GL/glew.h>

#include <cstdint>

// The thin table of OpenGL entry points that the renderer, the GL state cache, the
// shader programs and the cameras call instead of raw GL. The default table forwards
// to the real functions (through GLEW); a counting table (GLCallCounter) wraps them so
// that tests and benchmarks can see how many calls of each kind a frame issued.
// Main thread only (the thread that owns the GL context).

// X(return type, name, parameter list, argument list)
#define KILN_GL_FUNCTIONS(X)                                                                                 \
    X(void, activeTexture, (GLenum t), (t))                                                                  \
    X(void, attachShader, (GLuint p, GLuint s), (p, s))                                                      \
    X(void, bindAttribLocation, (GLuint p, GLuint i, const GLchar* n), (p, i, n))                            \
    X(void, bindBuffer, (GLenum t, GLuint b), (t, b))                                                        \
    X(void, bindFramebuffer, (GLenum t, GLuint f), (t, f))                                                   \
    X(void, bindTexture, (GLenum t, GLuint x), (t, x))                                                       \
    X(void, blendFunc, (GLenum s, GLenum d), (s, d))                                                         \
    X(void, bufferData, (GLenum t, GLsizeiptr n, const void* d, GLenum u), (t, n, d, u))                     \
    X(void, bufferSubData, (GLenum t, GLintptr o, GLsizeiptr n, const void* d), (t, o, n, d))                \
    X(GLenum, checkFramebufferStatus, (GLenum t), (t))                                                       \
    X(void, clear, (GLbitfield m), (m))                                                                      \
    X(void, clearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                          \
    X(void, clearDepth, (GLdouble d), (d))                                                                   \
    X(void, clearStencil, (GLint s), (s))                                                                    \
    X(void, colorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, compileShader, (GLuint s), (s))                                                                  \
    X(void, compressedTexImage2D,                                                                            \
        (GLenum t, GLint l, GLenum f, GLsizei w, GLsizei h, GLint b, GLsizei n, const void* d),              \
        (t, l, f, w, h, b, n, d))                                                                            \
    X(GLuint, createProgram, (), ())                                                                         \
    X(GLuint, createShader, (GLenum t), (t))                                                                 \
    X(void, deleteBuffers, (GLsizei n, const GLuint* b), (n, b))                                             \
    X(void, deleteFramebuffers, (GLsizei n, const GLuint* f), (n, f))                                        \
    X(void, deleteProgram, (GLuint p), (p))                                                                  \
    X(void, deleteShader, (GLuint s), (s))                                                                   \
    X(void, deleteTextures, (GLsizei n, const GLuint* t), (n, t))                                            \
    X(void, depthFunc, (GLenum f), (f))                                                                      \
    X(void, depthMask, (GLboolean f), (f))                                                                   \
    X(void, detachShader, (GLuint p, GLuint s), (p, s))                                                      \
    X(void, disable, (GLenum c), (c))                                                                        \
    X(void, disableVertexAttribArray, (GLuint i), (i))                                                       \
    X(void, drawArrays, (GLenum m, GLint f, GLsizei n), (m, f, n))                                           \
    X(void, drawElements, (GLenum m, GLsizei n, GLenum t, const void* i), (m, n, t, i))                      \
    X(void, enable, (GLenum c), (c))                                                                         \
    X(void, enableVertexAttribArray, (GLuint i), (i))                                                        \
    X(void, framebufferRenderbuffer, (GLenum t, GLenum a, GLenum rt, GLuint r), (t, a, rt, r))               \
    X(void, framebufferTexture2D, (GLenum t, GLenum a, GLenum tt, GLuint x, GLint l), (t, a, tt, x, l))      \
    X(void, genBuffers, (GLsizei n, GLuint * b), (n, b))                                                     \
    X(void, generateMipmap, (GLenum t), (t))                                                                 \
    X(void, genTextures, (GLsizei n, GLuint * t), (n, t))                                                    \
    X(void, getActiveAttrib,                                                                                 \
        (GLuint p, GLuint i, GLsizei b, GLsizei * l, GLint * s, GLenum * t, GLchar * n),                     \
        (p, i, b, l, s, t, n))                                                                               \
    X(void, getActiveUniform,                                                                                \
        (GLuint p, GLuint i, GLsizei b, GLsizei * l, GLint * s, GLenum * t, GLchar * n),                     \
        (p, i, b, l, s, t, n))                                                                               \
    X(GLint, getAttribLocation, (GLuint p, const GLchar* n), (p, n))                                         \
    X(void, getBooleanv, (GLenum e, GLboolean * v), (e, v))                                                  \
    X(GLenum, getError, (), ())                                                                              \
    X(void, getIntegerv, (GLenum e, GLint * v), (e, v))                                                      \
    X(void, getProgramInfoLog, (GLuint p, GLsizei b, GLsizei * l, GLchar * s), (p, b, l, s))                 \
    X(void, getProgramiv, (GLuint p, GLenum e, GLint * v), (p, e, v))                                        \
    X(void, getShaderInfoLog, (GLuint s, GLsizei b, GLsizei * l, GLchar * t), (s, b, l, t))                  \
    X(void, getShaderiv, (GLuint s, GLenum e, GLint * v), (s, e, v))                                         \
    X(const GLubyte*, getString, (GLenum e), (e))                                                            \
    X(GLint, getUniformLocation, (GLuint p, const GLchar* n), (p, n))                                        \
    X(GLboolean, isEnabled, (GLenum c), (c))                                                                 \
    X(void, linkProgram, (GLuint p), (p))                                                                    \
    X(void, pixelStorei, (GLenum p, GLint v), (p, v))                                                        \
    X(void, shaderSource, (GLuint s, GLsizei n, const GLchar* const* t, const GLint* l), (s, n, t, l))       \
    X(void, stencilMask, (GLuint m), (m))                                                                    \
    X(void, texImage2D,                                                                                      \
        (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum y, const void* d),      \
        (t, l, i, w, h, b, f, y, d))                                                                         \
    X(void, texParameteri, (GLenum t, GLenum p, GLint v), (t, p, v))                                         \
    X(void, texSubImage2D,                                                                                   \
        (GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum y2, const void* d),     \
        (t, l, x, y, w, h, f, y2, d))                                                                        \
    X(void, uniform1f, (GLint l, GLfloat a), (l, a))                                                         \
    X(void, uniform1fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                   \
    X(void, uniform1i, (GLint l, GLint a), (l, a))                                                           \
    X(void, uniform2f, (GLint l, GLfloat a, GLfloat b), (l, a, b))                                           \
    X(void, uniform2fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                   \
    X(void, uniform3f, (GLint l, GLfloat a, GLfloat b, GLfloat c), (l, a, b, c))                             \
    X(void, uniform3fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                   \
    X(void, uniform4f, (GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d), (l, a, b, c, d))               \
    X(void, uniform4fv, (GLint l, GLsizei n, const GLfloat* v), (l, n, v))                                   \
    X(void, uniformMatrix3fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))             \
    X(void, uniformMatrix4fv, (GLint l, GLsizei n, GLboolean t, const GLfloat* v), (l, n, t, v))             \
    X(void, useProgram, (GLuint p), (p))                                                                     \
    X(void, vertexAttribPointer, (GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p),      \
        (i, s, t, n, st, p))                                                                                 \
    X(void, viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

namespace kiln {

struct GLApi {
#define KILN_GL_MEMBER(ret, name, params, args) ret(*name) params;
    KILN_GL_FUNCTIONS(KILN_GL_MEMBER)
#undef KILN_GL_MEMBER
};

// One value per entry of the table, for counting.
enum class GLCall : int {
#define KILN_GL_ENUM(ret, name, params, args) name,
    KILN_GL_FUNCTIONS(KILN_GL_ENUM)
#undef KILN_GL_ENUM
        Count
};

// The table in use. Engine code calls `gl().drawElements(...)` and so on.
const GLApi& gl();

// The table that forwards to the real OpenGL functions.
const GLApi& realGLApi();

// Installs another table (nullptr restores the real one). The table must outlive its use.
void setGLApi(const GLApi* api);

// Counts the GL calls made through the table while it is alive; each call still reaches
// the table that was installed before. Counters nest (every live counter counts) and
// must be destroyed in reverse order of creation. Main thread only.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    std::uint64_t count(GLCall call) const;
    std::uint64_t total() const;
    void reset();

private:
    friend struct GLCallCounterAccess;
    std::uint64_t _counts[static_cast<int>(GLCall::Count)] = {};
    const GLApi* _previous;
    const GLApi* _forward;
    GLCallCounter* _outer;
};

} // namespace kiln
