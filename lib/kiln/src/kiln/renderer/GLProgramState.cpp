#include "kiln/renderer/GLProgramState.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"

#include <cstring>

namespace kiln {

namespace {

uint32_t nextSerial = 1;
GLProgramStateCache* sharedStateCache = nullptr;

} // namespace

UniformValue::UniformValue()
{
    std::memset(&_value, 0, sizeof(_value));
}

UniformValue::UniformValue(Uniform* uniform, GLProgram* program)
    : _uniform(uniform)
    , _glprogram(program)
{
    std::memset(&_value, 0, sizeof(_value));
}

void UniformValue::setInt(int value)
{
    _value.intValue = value;
    _type = Type::VALUE;
}

void UniformValue::setFloat(float value)
{
    _value.floatValue = value;
    _type = Type::VALUE;
}

void UniformValue::setVec2(float x, float y)
{
    _value.v2Value[0] = x;
    _value.v2Value[1] = y;
    _type = Type::VALUE;
}

void UniformValue::setVec4(float x, float y, float z, float w)
{
    _value.v4Value[0] = x;
    _value.v4Value[1] = y;
    _value.v4Value[2] = z;
    _value.v4Value[3] = w;
    _type = Type::VALUE;
}

void UniformValue::setTexture(GLuint textureId, GLuint textureUnit)
{
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _type = Type::VALUE;
}

void UniformValue::apply()
{
    if (_type != Type::VALUE || !_uniform || !_glprogram)
        return;
    const GLint location = _uniform->location;
    switch (_uniform->type) {
    case GL_INT:
        _glprogram->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glprogram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glprogram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _glprogram->setUniformLocationWith3f(
            location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _glprogram->setUniformLocationWith4f(
            location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2], _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    case GL_SAMPLER_CUBE:
        _glprogram->setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
        break;
    default:
        break;
    }
}

GLProgramState* GLProgramState::create(GLProgram* program)
{
    return createAutoreleased(
        new GLProgramState(), [program](GLProgramState* s) { return s->init(program); });
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(key) : nullptr;
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(
    const std::string& key, bool textureHasSeparateAlpha)
{
    if (textureHasSeparateAlpha) {
        if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR);
        if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP);
        if (key == GLProgram::SHADER_NAME_POSITION_GRAYSCALE)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP);
    }
    return getOrCreateWithGLProgramName(key);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key, Texture2D* texture)
{
    bool separateAlpha = false;
    if (texture) {
        separateAlpha = GLProgram::isAlphaInRGB() ? texture->getPixelFormat() == Texture2D::PixelFormat::ETC
                                                  : texture->getAlphaTextureName() != 0;
    }
    return getOrCreateWithGLProgramName(key, separateAlpha);
}

GLProgramState::GLProgramState()
    : _serial(nextSerial++)
{
}

GLProgramState::~GLProgramState()
{
    if (_glprogram)
        _glprogram->release();
}

bool GLProgramState::init(GLProgram* program)
{
    if (!program)
        return false;
    program->retain();
    _glprogram = program;
    for (const auto& entry : program->getUserUniforms()) {
        const Uniform& uniform = entry.second;
        _uniforms[uniform.location] = UniformValue(const_cast<Uniform*>(&uniform), program);
        _uniformsByName[uniform.name] = uniform.location;
    }
    return true;
}

void GLProgramState::resolveUniforms()
{
    if (!_uniformAttributeValueDirty)
        return;
    for (const auto& entry : _uniformsByName) {
        auto it = _uniforms.find(entry.second);
        if (it != _uniforms.end())
            it->second.setUniform(_glprogram->getUniform(entry.first));
    }
    _uniformAttributeValueDirty = false;
}

void GLProgramState::apply(const Mat4& modelView)
{
    applyGLProgram(modelView);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    resolveUniforms();
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyUniforms()
{
    resolveUniforms();
    for (auto& entry : _uniforms)
        entry.second.apply();
}

UniformValue* GLProgramState::getUniformValue(const std::string& name)
{
    resolveUniforms();
    auto it = _uniformsByName.find(name);
    if (it == _uniformsByName.end())
        return nullptr;
    return getUniformValue(it->second);
}

UniformValue* GLProgramState::getUniformValue(GLint location)
{
    resolveUniforms();
    auto it = _uniforms.find(location);
    return it == _uniforms.end() ? nullptr : &it->second;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    if (UniformValue* v = getUniformValue(name))
        v->setInt(value);
}

void GLProgramState::setUniformInt(GLint location, int value)
{
    if (UniformValue* v = getUniformValue(location))
        v->setInt(value);
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (UniformValue* v = getUniformValue(name))
        v->setFloat(value);
}

void GLProgramState::setUniformVec2(const std::string& name, float x, float y)
{
    if (UniformValue* v = getUniformValue(name))
        v->setVec2(x, y);
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w)
{
    if (UniformValue* v = getUniformValue(name))
        v->setVec4(x, y, z, w);
}

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!sharedStateCache)
        sharedStateCache = new GLProgramStateCache();
    return sharedStateCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete sharedStateCache;
    sharedStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    for (auto& entry : _states)
        entry.second->release();
    _states.clear();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program)
        return nullptr;
    auto it = _states.find(program);
    if (it != _states.end())
        return it->second;
    auto* state = new GLProgramState();
    state->init(program);
    _states[program] = state;
    return state;
}

} // namespace kiln
