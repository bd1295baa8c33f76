#include "kiln/renderer/GLApi.h"

#include <type_traits>

namespace kiln {

namespace {

// GLEW's entry points are pointers filled in by glewInit, so the real table calls
// through them at call time rather than copying them at start-up. Entry points that
// are not loaded (no context yet, as in tests of the frame loop without a window) do
// nothing and answer zero instead of jumping through null.
template <typename R, typename F> struct Guarded {
    F* function;
    template <typename... A> R operator()(A... arguments) const
    {
        if (!function)
            return R();
        return function(arguments...);
    }
};

#define KILN_GL_REAL(ret, name, params, args)                                                                \
    ret real_##name params                                                                                   \
    {                                                                                                        \
        using Function = std::remove_pointer_t<decltype(KILN_GL_CALL_##name)>;                               \
        return Guarded<ret, Function> { KILN_GL_CALL_##name } args;                                          \
    }

#define KILN_GL_CALL_activeTexture glActiveTexture
#define KILN_GL_CALL_attachShader glAttachShader
#define KILN_GL_CALL_bindAttribLocation glBindAttribLocation
#define KILN_GL_CALL_bindBuffer glBindBuffer
#define KILN_GL_CALL_bindFramebuffer glBindFramebuffer
#define KILN_GL_CALL_bindTexture glBindTexture
#define KILN_GL_CALL_blendFunc glBlendFunc
#define KILN_GL_CALL_bufferData glBufferData
#define KILN_GL_CALL_checkFramebufferStatus glCheckFramebufferStatus
#define KILN_GL_CALL_clear glClear
#define KILN_GL_CALL_clearColor glClearColor
#define KILN_GL_CALL_clearDepth glClearDepth
#define KILN_GL_CALL_clearStencil glClearStencil
#define KILN_GL_CALL_colorMask glColorMask
#define KILN_GL_CALL_compileShader glCompileShader
#define KILN_GL_CALL_createProgram glCreateProgram
#define KILN_GL_CALL_createShader glCreateShader
#define KILN_GL_CALL_deleteBuffers glDeleteBuffers
#define KILN_GL_CALL_deleteFramebuffers glDeleteFramebuffers
#define KILN_GL_CALL_deleteProgram glDeleteProgram
#define KILN_GL_CALL_deleteShader glDeleteShader
#define KILN_GL_CALL_deleteTextures glDeleteTextures
#define KILN_GL_CALL_depthFunc glDepthFunc
#define KILN_GL_CALL_depthMask glDepthMask
#define KILN_GL_CALL_detachShader glDetachShader
#define KILN_GL_CALL_disable glDisable
#define KILN_GL_CALL_disableVertexAttribArray glDisableVertexAttribArray
#define KILN_GL_CALL_drawArrays glDrawArrays
#define KILN_GL_CALL_drawElements glDrawElements
#define KILN_GL_CALL_enable glEnable
#define KILN_GL_CALL_enableVertexAttribArray glEnableVertexAttribArray
#define KILN_GL_CALL_framebufferRenderbuffer glFramebufferRenderbuffer
#define KILN_GL_CALL_framebufferTexture2D glFramebufferTexture2D
#define KILN_GL_CALL_genBuffers glGenBuffers
#define KILN_GL_CALL_getActiveAttrib glGetActiveAttrib
#define KILN_GL_CALL_getActiveUniform glGetActiveUniform
#define KILN_GL_CALL_getAttribLocation glGetAttribLocation
#define KILN_GL_CALL_getBooleanv glGetBooleanv
#define KILN_GL_CALL_getError glGetError
#define KILN_GL_CALL_getIntegerv glGetIntegerv
#define KILN_GL_CALL_getProgramInfoLog glGetProgramInfoLog
#define KILN_GL_CALL_getProgramiv glGetProgramiv
#define KILN_GL_CALL_getShaderInfoLog glGetShaderInfoLog
#define KILN_GL_CALL_getShaderiv glGetShaderiv
#define KILN_GL_CALL_getString glGetString
#define KILN_GL_CALL_getUniformLocation glGetUniformLocation
#define KILN_GL_CALL_isEnabled glIsEnabled
#define KILN_GL_CALL_linkProgram glLinkProgram
#define KILN_GL_CALL_shaderSource glShaderSource
#define KILN_GL_CALL_stencilMask glStencilMask
#define KILN_GL_CALL_uniform1f glUniform1f
#define KILN_GL_CALL_uniform1fv glUniform1fv
#define KILN_GL_CALL_uniform1i glUniform1i
#define KILN_GL_CALL_uniform2f glUniform2f
#define KILN_GL_CALL_uniform2fv glUniform2fv
#define KILN_GL_CALL_uniform3f glUniform3f
#define KILN_GL_CALL_uniform3fv glUniform3fv
#define KILN_GL_CALL_uniform4f glUniform4f
#define KILN_GL_CALL_uniform4fv glUniform4fv
#define KILN_GL_CALL_uniformMatrix3fv glUniformMatrix3fv
#define KILN_GL_CALL_uniformMatrix4fv glUniformMatrix4fv
#define KILN_GL_CALL_useProgram glUseProgram
#define KILN_GL_CALL_vertexAttribPointer glVertexAttribPointer
#define KILN_GL_CALL_bufferSubData glBufferSubData
#define KILN_GL_CALL_compressedTexImage2D glCompressedTexImage2D
#define KILN_GL_CALL_generateMipmap glGenerateMipmap
#define KILN_GL_CALL_genTextures glGenTextures
#define KILN_GL_CALL_pixelStorei glPixelStorei
#define KILN_GL_CALL_texImage2D glTexImage2D
#define KILN_GL_CALL_texParameteri glTexParameteri
#define KILN_GL_CALL_texSubImage2D glTexSubImage2D
#define KILN_GL_CALL_viewport glViewport

KILN_GL_FUNCTIONS(KILN_GL_REAL)
#undef KILN_GL_REAL

const GLApi realApi = {
#define KILN_GL_REAL_ENTRY(ret, name, params, args) &real_##name,
    KILN_GL_FUNCTIONS(KILN_GL_REAL_ENTRY)
#undef KILN_GL_REAL_ENTRY
};

const GLApi* currentApi = &realApi;
GLCallCounter* activeCounter = nullptr;

} // namespace

struct GLCallCounterAccess {
    static void count(GLCall call)
    {
        for (GLCallCounter* c = activeCounter; c; c = c->_outer)
            ++c->_counts[static_cast<int>(call)];
    }
    static const GLApi& forward() { return *activeCounter->_forward; }
};

namespace {

#define KILN_GL_COUNTING(ret, name, params, args)                                                            \
    ret counting_##name params                                                                               \
    {                                                                                                        \
        GLCallCounterAccess::count(GLCall::name);                                                            \
        return GLCallCounterAccess::forward().name args;                                                     \
    }
KILN_GL_FUNCTIONS(KILN_GL_COUNTING)
#undef KILN_GL_COUNTING

const GLApi countingApi = {
#define KILN_GL_COUNTING_ENTRY(ret, name, params, args) &counting_##name,
    KILN_GL_FUNCTIONS(KILN_GL_COUNTING_ENTRY)
#undef KILN_GL_COUNTING_ENTRY
};

} // namespace

const GLApi& gl()
{
    return *currentApi;
}

const GLApi& realGLApi()
{
    return realApi;
}

void setGLApi(const GLApi* api)
{
    currentApi = api ? api : &realApi;
}

// Every live counter counts each call; the call itself goes to the table that was in
// use before the outermost counter was created.
GLCallCounter::GLCallCounter()
    : _previous(currentApi)
    , _forward(activeCounter ? activeCounter->_forward : currentApi)
    , _outer(activeCounter)
{
    activeCounter = this;
    currentApi = &countingApi;
}

GLCallCounter::~GLCallCounter()
{
    activeCounter = _outer;
    currentApi = _previous;
}

std::uint64_t GLCallCounter::count(GLCall call) const
{
    return _counts[static_cast<int>(call)];
}

std::uint64_t GLCallCounter::total() const
{
    std::uint64_t sum = 0;
    for (auto c : _counts)
        sum += c;
    return sum;
}

void GLCallCounter::reset()
{
    for (auto& c : _counts)
        c = 0;
}

} // namespace kiln
