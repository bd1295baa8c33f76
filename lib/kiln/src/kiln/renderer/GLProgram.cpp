#include "kiln/renderer/GLProgram.h"

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLStateCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kiln {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV
    = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* const GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE = "Shader3DPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE
    = "Shader3DSkinPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* const GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* const GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* const GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* const GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";
const char* const GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR = "#ShaderETC1ASPositionTextureColor";
const char* const GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP
    = "#ShaderETC1ASPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY = "#ShaderETC1ASPositionTextureGray";
const char* const GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP
    = "#ShaderETC1ASPositionTextureGray_noMVP";

const char* const GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "KL_AmbientColor";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "KL_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MULTIVIEW_P_MATRIX = "KL_MultiViewPMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "KL_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "KL_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_MULTIVIEW_MVP_MATRIX = "KL_MultiViewMVPMatrix";
const char* const GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "KL_NormalMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "KL_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "KL_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "KL_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "KL_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "KL_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "KL_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "KL_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "KL_Texture3";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "KL_alpha_value";

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* const GLProgram::ATTRIBUTE_NAME_TANGENT = "a_tangent";
const char* const GLProgram::ATTRIBUTE_NAME_BINORMAL = "a_binormal";

const char* const GLProgram::BUILTIN_UNIFORM_DECLARATIONS = "uniform mat4 KL_PMatrix;\n"
                                                            "uniform mat4 KL_MultiViewPMatrix[4];\n"
                                                            "uniform mat4 KL_MVMatrix;\n"
                                                            "uniform mat4 KL_MVPMatrix;\n"
                                                            "uniform mat4 KL_MultiViewMVPMatrix[4];\n"
                                                            "uniform mat3 KL_NormalMatrix;\n"
                                                            "uniform vec4 KL_Time;\n"
                                                            "uniform vec4 KL_SinTime;\n"
                                                            "uniform vec4 KL_CosTime;\n"
                                                            "uniform vec4 KL_Random01;\n"
                                                            "uniform sampler2D KL_Texture0;\n"
                                                            "uniform sampler2D KL_Texture1;\n"
                                                            "uniform sampler2D KL_Texture2;\n"
                                                            "uniform sampler2D KL_Texture3;\n"
                                                            "//CC INCLUDES END\n\n";

namespace {

bool alphaInRGB = false;

constexpr int kMultiViewCount = 4;

const char* const builtinNames[GLProgram::UNIFORM_MAX] = {
    GLProgram::UNIFORM_NAME_AMBIENT_COLOR,
    GLProgram::UNIFORM_NAME_P_MATRIX,
    GLProgram::UNIFORM_NAME_MULTIVIEW_P_MATRIX,
    GLProgram::UNIFORM_NAME_MV_MATRIX,
    GLProgram::UNIFORM_NAME_MVP_MATRIX,
    GLProgram::UNIFORM_NAME_MULTIVIEW_MVP_MATRIX,
    GLProgram::UNIFORM_NAME_NORMAL_MATRIX,
    GLProgram::UNIFORM_NAME_TIME,
    GLProgram::UNIFORM_NAME_SIN_TIME,
    GLProgram::UNIFORM_NAME_COS_TIME,
    GLProgram::UNIFORM_NAME_RANDOM01,
    GLProgram::UNIFORM_NAME_SAMPLER0,
    GLProgram::UNIFORM_NAME_SAMPLER1,
    GLProgram::UNIFORM_NAME_SAMPLER2,
    GLProgram::UNIFORM_NAME_SAMPLER3,
};

// rand() scaled into [0, 1]. RAND_MAX is 32767 on some platforms and 2^31 - 1 here,
// so the scale comes from RAND_MAX rather than a fixed 32767.
float random01()
{
    return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

// The whole text of a shader file found through the file utilities, or an empty string.
std::string readShaderFile(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    return files->getStringFromFile(files->fullPathForFilename(filename));
}

#ifndef NDEBUG
void logInfoLog(const char* what, GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
        gl().getShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl().getProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) {
        log("kiln: %s failed", what);
        return;
    }
    std::vector<GLchar> text(static_cast<size_t>(length));
    if (isShader)
        gl().getShaderInfoLog(object, length, nullptr, text.data());
    else
        gl().getProgramInfoLog(object, length, nullptr, text.data());
    log("kiln: %s failed: %s", what, text.data());
}
#endif

} // namespace

void GLProgram::setAlphaInRGB(bool value)
{
    alphaInRGB = value;
}

bool GLProgram::isAlphaInRGB()
{
    return alphaInRGB;
}

GLProgram::GLProgram()
{
    for (GLint& location : _builtInUniforms)
        location = -1;
}

GLProgram::~GLProgram()
{
    clearShader();
    if (_program)
        GL::deleteProgram(_program);
    clearHashForUniforms();
}

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
    const std::string& compileTimeHeaders, const std::string& compileTimeDefines)
{
    auto* program = new GLProgram();
    if (program->initWithByteArrays(
            vShaderByteArray, fShaderByteArray, compileTimeHeaders, compileTimeDefines)) {
        program->link();
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
    const std::string& compileTimeHeaders, const std::string& compileTimeDefines)
{
    _program = gl().createProgram();
    _vertShader = _fragShader = 0;
    // 0 means GL could not make a program (for one, no context is current).
    if (!_program)
        return false;
    if (vShaderByteArray
        && !compileShader(
            &_vertShader, GL_VERTEX_SHADER, vShaderByteArray, compileTimeHeaders, compileTimeDefines))
        return false;
    if (fShaderByteArray
        && !compileShader(
            &_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, compileTimeHeaders, compileTimeDefines))
        return false;
    if (_vertShader)
        gl().attachShader(_program, _vertShader);
    if (_fragShader)
        gl().attachShader(_program, _fragShader);
    clearHashForUniforms();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
    const std::string& compileTimeHeaders, const std::string& compileTimeDefines)
{
    const std::string vertexSource = readShaderFile(vShaderFilename);
    const std::string fragmentSource = readShaderFile(fShaderFilename);
    if (vertexSource.empty() || fragmentSource.empty())
        return false;
    return initWithByteArrays(
        vertexSource.c_str(), fragmentSource.c_str(), compileTimeHeaders, compileTimeDefines);
}

bool GLProgram::compileShader(
    GLuint* shader, GLenum type, const GLchar* source, const std::string& headers, const std::string& defines)
{
    if (!source)
        return false;
    const GLchar* sources[] = {
        headers.c_str(),
        "",
        BUILTIN_UNIFORM_DECLARATIONS,
        alphaInRGB ? "#define ALPHA_IN_RGB 1\n" : "",
        defines.c_str(),
        source,
    };
    *shader = gl().createShader(type);
    gl().shaderSource(*shader, 6, sources, nullptr);
    gl().compileShader(*shader);
    GLint status = 0;
    gl().getShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status) {
#ifndef NDEBUG
        logInfoLog(type == GL_VERTEX_SHADER ? "compiling a vertex shader" : "compiling a fragment shader",
            *shader, true);
#endif
        return false;
    }
    return status == GL_TRUE;
}

void GLProgram::bindPredefinedVertexAttribs()
{
    static const struct {
        const char* name;
        GLuint index;
    } attributes[] = {
        { ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION },
        { ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR },
        { ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD },
        { ATTRIBUTE_NAME_TEX_COORD1, VERTEX_ATTRIB_TEX_COORD1 },
        { ATTRIBUTE_NAME_TEX_COORD2, VERTEX_ATTRIB_TEX_COORD2 },
        { ATTRIBUTE_NAME_TEX_COORD3, VERTEX_ATTRIB_TEX_COORD3 },
        { ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL },
    };
    for (const auto& attribute : attributes)
        gl().bindAttribLocation(_program, attribute.index, attribute.name);
}

bool GLProgram::link()
{
    if (!_program)
        return false;
    bindPredefinedVertexAttribs();
    gl().linkProgram(_program);
    GLint status = GL_TRUE;
    gl().getProgramiv(_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        parseVertexAttribs();
        parseUniforms();
        clearShader();
        return true;
    }
#ifndef NDEBUG
    logInfoLog("linking a program", _program, false);
#endif
    GL::deleteProgram(_program);
    _program = 0;
    return false;
}

void GLProgram::parseVertexAttribs()
{
    GLint activeAttributes = 0;
    gl().getProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
    if (activeAttributes <= 0)
        return;
    GLint length = 0;
    gl().getProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &length);
    if (length < 1)
        return;
    std::vector<GLchar> name(static_cast<size_t>(length) + 1);
    for (GLint i = 0; i < activeAttributes; ++i) {
        VertexAttrib attribute;
        gl().getActiveAttrib(
            _program, static_cast<GLuint>(i), length, nullptr, &attribute.size, &attribute.type, name.data());
        name[static_cast<size_t>(length)] = '\0';
        attribute.name = name.data();
        attribute.index = static_cast<GLuint>(gl().getAttribLocation(_program, name.data()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms()
{
    GLint activeUniforms = 0;
    gl().getProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    if (activeUniforms <= 0)
        return;
    GLint length = 0;
    gl().getProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    if (length < 1)
        return;
    std::vector<GLchar> name(static_cast<size_t>(length) + 1);
    for (GLint i = 0; i < activeUniforms; ++i) {
        Uniform uniform;
        gl().getActiveUniform(
            _program, static_cast<GLuint>(i), length, nullptr, &uniform.size, &uniform.type, name.data());
        name[static_cast<size_t>(length)] = '\0';
        if (std::strncmp(name.data(), "KL_", 3) == 0)
            continue;
        if (length > 3) {
            if (char* bracket = std::strrchr(name.data(), '['))
                *bracket = '\0';
        }
        uniform.name = name.data();
        uniform.location = gl().getUniformLocation(_program, name.data());
        // Querying a location can leave an error behind on some drivers; it is not ours.
        gl().getError();
        _userUniforms[uniform.name] = uniform;
    }
}

void GLProgram::clearShader()
{
    if (_vertShader)
        gl().deleteShader(_vertShader);
    if (_fragShader)
        gl().deleteShader(_fragShader);
    _vertShader = _fragShader = 0;
}

void GLProgram::updateUniforms()
{
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniforms[i] = _program ? gl().getUniformLocation(_program, builtinNames[i]) : -1;

    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMultiViewP = _builtInUniforms[UNIFORM_MULTIVIEW_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesMultiViewMVP = _builtInUniforms[UNIFORM_MULTIVIEW_MVP_MATRIX] != -1;
    _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1
        || _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;

    if (!_program)
        return;
    use();
    for (int unit = 0; unit < 4; ++unit) {
        const GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1)
            setUniformLocationWith1i(location, unit);
    }
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

void GLProgram::reset()
{
    _vertShader = _fragShader = 0;
    for (GLint& location : _builtInUniforms)
        location = 0;
    _program = 0;
    clearHashForUniforms();
}

void GLProgram::clearHashForUniforms()
{
    for (auto& entry : _hashForUniforms)
        std::free(entry.second.data);
    _hashForUniforms.clear();
}

bool GLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes)
{
    if (location < 0)
        return false;
    auto it = _hashForUniforms.find(location);
    if (it == _hashForUniforms.end()) {
        void* copy = std::malloc(bytes);
        std::memcpy(copy, data, bytes);
        _hashForUniforms.emplace(location, CachedValue { copy, bytes });
        return true;
    }
    CachedValue& cached = it->second;
    if (cached.bytes < bytes) {
        void* grown = std::realloc(cached.data, bytes);
        if (!grown)
            return true;
        cached.data = grown;
        std::memcpy(cached.data, data, bytes);
        cached.bytes = bytes;
        return true;
    }
    if (std::memcmp(cached.data, data, bytes) == 0)
        return false;
    std::memcpy(cached.data, data, bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1)))
        gl().uniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
        gl().uniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    const GLfloat floats[2] = { f1, f2 };
    if (updateUniformLocation(location, floats, sizeof(floats)))
        gl().uniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat floats[3] = { f1, f2, f3 };
    if (updateUniformLocation(location, floats, sizeof(floats)))
        gl().uniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    const GLfloat floats[4] = { f1, f2, f3, f4 };
    if (updateUniformLocation(location, floats, sizeof(floats)))
        gl().uniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(float) * numberOfArrays))
        gl().uniform1fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 2 * numberOfArrays))
        gl().uniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 3 * numberOfArrays))
        gl().uniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays))
        gl().uniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWithMatrix3fv(
    GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 9 * numberOfMatrices))
        gl().uniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix4fv(
    GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices))
        gl().uniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    // Looked up per call: programs outlive a director that is reset and created again.
    Director* director = Director::getInstance();
    const Mat4& projection = director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    if (_flags.usesP)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);

    if (_flags.usesMultiViewP || _flags.usesMultiViewMVP) {
        Mat4 matrices[kMultiViewCount];
        const size_t views = director->getProjectionMatrixStackSize();
        const size_t count = views < kMultiViewCount ? views : kMultiViewCount;
        if (_flags.usesMultiViewP) {
            for (size_t i = 0; i < count; ++i)
                matrices[i] = director->getProjectionMatrix(i);
            setUniformLocationWithMatrix4fv(
                _builtInUniforms[UNIFORM_MULTIVIEW_P_MATRIX], matrices[0].m, kMultiViewCount);
        }
        if (_flags.usesMultiViewMVP) {
            for (size_t i = 0; i < count; ++i)
                matrices[i] = director->getProjectionMatrix(i) * modelView;
            setUniformLocationWithMatrix4fv(
                _builtInUniforms[UNIFORM_MULTIVIEW_MVP_MATRIX], matrices[0].m, kMultiViewCount);
        }
    }

    if (_flags.usesMV)
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);

    if (_flags.usesMVP) {
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }

    if (_flags.usesNormal) {
        Mat4 normalMatrix = modelView;
        normalMatrix.m[12] = normalMatrix.m[13] = normalMatrix.m[14] = 0.0f;
        normalMatrix.inverse();
        normalMatrix.transpose();
        const GLfloat normal[9]
            = { normalMatrix.m[0], normalMatrix.m[1], normalMatrix.m[2], normalMatrix.m[4], normalMatrix.m[5],
                  normalMatrix.m[6], normalMatrix.m[8], normalMatrix.m[9], normalMatrix.m[10] };
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normal, 1);
    }

    if (_flags.usesTime) {
        const float time = static_cast<float>(director->getTotalFrames()) * director->getAnimationInterval();
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(
            _builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::sin(time));
        setUniformLocationWith4f(
            _builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f, std::cos(time));
    }

    if (_flags.usesRandom) {
        setUniformLocationWith4f(
            _builtInUniforms[UNIFORM_RANDOM01], random01(), random01(), random01(), random01());
    }
}

Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

GLint GLProgram::getUniformLocation(const std::string& name) const
{
    return gl().getUniformLocation(_program, name.c_str());
}

GLint GLProgram::getUniformLocationForName(const char* name) const
{
    return gl().getUniformLocation(_program, name);
}

GLint GLProgram::getAttribLocation(const std::string& name) const
{
    return gl().getAttribLocation(_program, name.c_str());
}

std::string GLProgram::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof(text),
        "<GLProgram = %08lX | Program = %i, VertexShader = %i, FragmentShader = %i>",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(_program),
        static_cast<int>(_vertShader), static_cast<int>(_fragShader));
    return text;
}

} // namespace kiln
