#include "kiln/renderer/GLProgramCache.h"

#include "kiln/base/Configuration.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/shaders/ShaderSources.h"

#include <cstdio>

namespace kiln {

namespace {

GLProgramCache* sharedCache = nullptr;

const char* const kNormalMappingDefine = "#define USE_NORMAL_MAPPING 1 \n";

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!sharedCache) {
        sharedCache = new GLProgramCache();
        if (!sharedCache->init()) {
            delete sharedCache;
            sharedCache = nullptr;
        }
    }
    return sharedCache;
}

void GLProgramCache::destroyInstance()
{
    if (!sharedCache)
        return;
    GLProgramCache* cache = sharedCache;
    sharedCache = nullptr;
    cache->release();
}

GLProgramCache::GLProgramCache() = default;

GLProgramCache::~GLProgramCache()
{
    for (auto& entry : _programs)
        entry.second->release();
}

bool GLProgramCache::init()
{
    loadDefaultGLPrograms();
    return true;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const
{
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

GLProgram* GLProgramCache::getGLProgramForFormat(const std::string& key, int pixelFormat) const
{
    if (pixelFormat == PIXEL_FORMAT_ETC) {
        if (GLProgram* program = getGLProgram(key + "ETC1"))
            return program;
    }
    return getGLProgram(key);
}

bool GLProgramCache::initProgram(ProgramInfo& info)
{
    GLProgram* program = info.program;
    program->reset();
    const bool initialised = info.fromFiles
        ? program->initWithFilenames(info.vertex, info.fragment, info.headers, info.defines)
        : program->initWithByteArrays(info.vertex.c_str(), info.fragment.c_str(), info.headers, info.defines);
    if (!initialised || !program->link())
        return false;
    program->updateUniforms();
    return true;
}

GLProgram* GLProgramCache::addProgram(const std::string& key, ProgramInfo info)
{
    info.program = new GLProgram();
    info.program->autorelease();
    if (!initProgram(info))
        return nullptr;
    auto it = _programs.find(key);
    if (it != _programs.end())
        it->second->release();
    info.program->retain();
    _programs[key] = info.program;
    GLProgram* program = info.program;
    _programInfos[key] = std::move(info);
    return program;
}

GLProgram* GLProgramCache::addProgramWithByteArrays(const std::string& key, const char* vertexSource,
    const char* fragmentSource, const std::string& defines, const std::string& headers)
{
    if (!vertexSource || !fragmentSource)
        return nullptr;
    ProgramInfo info;
    info.vertex = vertexSource;
    info.fragment = fragmentSource;
    info.headers = headers;
    info.defines = defines;
    return addProgram(key, std::move(info));
}

GLProgram* GLProgramCache::addProgramWithFilenames(const std::string& key, const std::string& vertexFile,
    const std::string& fragmentFile, const std::string& defines, const std::string& headers)
{
    ProgramInfo info;
    info.fromFiles = true;
    info.vertex = vertexFile;
    info.fragment = fragmentFile;
    info.headers = headers;
    info.defines = defines;
    return addProgram(key, std::move(info));
}

void GLProgramCache::reloadProgramWithDefines(const std::string& key, const std::string& defines)
{
    auto it = _programInfos.find(key);
    if (it == _programInfos.end())
        return;
    ProgramInfo& info = it->second;
    if (info.defines == defines)
        return;
    info.defines = defines;
    initProgram(info);
}

std::string GLProgramCache::getShaderMacrosForLight() const
{
    Configuration* configuration = Configuration::getInstance();
    char text[256];
    std::snprintf(text, sizeof(text),
        "#define MAX_DIRECTIONAL_LIGHT_NUM %d\n#define MAX_POINT_LIGHT_NUM %d\n#define MAX_SPOT_LIGHT_NUM "
        "%d\n",
        configuration->getMaxSupportDirLightInShader(), configuration->getMaxSupportPointLightInShader(),
        configuration->getMaxSupportSpotLightInShader());
    return text;
}

void GLProgramCache::reloadDefaultGLProgramsRelativeToLights()
{
    const std::string lights = getShaderMacrosForLight();
    reloadProgramWithDefines(GLProgram::SHADER_3D_POSITION_NORMAL, lights);
    reloadProgramWithDefines(GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, lights);
    reloadProgramWithDefines(GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, lights);
    reloadProgramWithDefines(
        GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE, lights + kNormalMappingDefine);
    reloadProgramWithDefines(
        GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE, lights + kNormalMappingDefine);
}

void GLProgramCache::loadDefaultGLPrograms()
{
    using namespace shaders;
    struct Entry {
        const char* key;
        const char* vertex;
        const char* fragment;
    };
    const Entry twoD[] = {
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, positionTextureColorVert, positionTextureColorFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, positionTextureColorNoMvpVert,
            positionTextureColorFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, positionTextureColorVert,
            positionTextureColorAlphaTestFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, positionTextureColorNoMvpVert,
            positionTextureColorAlphaTestFrag },
        { GLProgram::SHADER_NAME_POSITION_COLOR, positionColorVert, positionColorFrag },
        { GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, positionColorTexAsPointsizeVert,
            positionColorFrag },
        { GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, positionTextureColorNoMvpVert, positionColorFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE, positionTextureVert, positionTextureFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, positionTextureVert, positionTextureUColorFrag },
        { GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, positionTextureA8ColorVert,
            positionTextureA8ColorFrag },
        { GLProgram::SHADER_NAME_POSITION_U_COLOR, positionUColorVert, positionUColorFrag },
        { GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, positionLengthTextureColorVert,
            positionLengthTextureColorFrag },
        { GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, labelVert, labelDistanceFieldNormalFrag },
        { GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, labelVert, labelDistanceFieldGlowFrag },
        { GLProgram::SHADER_NAME_POSITION_GRAYSCALE, positionTextureColorNoMvpVert, uiGrayScaleFrag },
        { GLProgram::SHADER_NAME_LABEL_NORMAL, labelVert, labelNormalFrag },
        { GLProgram::SHADER_NAME_LABEL_OUTLINE, labelVert, labelOutlineFrag },
    };
    for (const Entry& entry : twoD)
        addProgramWithByteArrays(entry.key, entry.vertex, entry.fragment);

    const std::string lights = getShaderMacrosForLight();
    const std::string bumped = lights + kNormalMappingDefine;
    struct Entry3D {
        const char* key;
        const char* vertex;
        const char* fragment;
        const std::string* defines;
    };
    const std::string none;
    const Entry3D threeD[] = {
        { GLProgram::SHADER_3D_POSITION, position3DVert, colorFrag3D, &none },
        { GLProgram::SHADER_3D_POSITION_TEXTURE, position3DVert, textureFrag3D, &none },
        { GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, skinPositionTexture3DVert, textureFrag3D, &none },
        { GLProgram::SHADER_3D_POSITION_NORMAL, positionNormalTexture3DVert, colorNormalFrag3D, &lights },
        { GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, positionNormalTexture3DVert, colorNormalTextureFrag3D,
            &lights },
        { GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, skinPositionNormalTexture3DVert,
            colorNormalTextureFrag3D, &lights },
        { GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE, positionNormalTexture3DVert,
            colorNormalTextureFrag3D, &bumped },
        { GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE, skinPositionNormalTexture3DVert,
            colorNormalTextureFrag3D, &bumped },
        { GLProgram::SHADER_3D_PARTICLE_COLOR, particle3DVert, particleColor3DFrag, &none },
        { GLProgram::SHADER_3D_PARTICLE_TEXTURE, particle3DVert, particleTexture3DFrag, &none },
        { GLProgram::SHADER_3D_SKYBOX, skybox3DVert, skybox3DFrag, &none },
        { GLProgram::SHADER_3D_TERRAIN, terrain3DVert, terrain3DFrag, &none },
    };
    for (const Entry3D& entry : threeD)
        addProgramWithByteArrays(entry.key, entry.vertex, entry.fragment, *entry.defines);

    addProgramWithByteArrays(GLProgram::SHADER_CAMERA_CLEAR, cameraClearVert, cameraClearFrag);

    const Entry etc[] = {
        { GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR, etcPositionTextureColorVert,
            etcPositionTextureColorFrag },
        { GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP, etcPositionTextureColorNoMvpVert,
            etcPositionTextureColorFrag },
        { GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY, etcPositionTextureColorVert,
            etcPositionTextureGrayFrag },
        { GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP, etcPositionTextureColorNoMvpVert,
            etcPositionTextureGrayFrag },
    };
    for (const Entry& entry : etc)
        addProgramWithByteArrays(entry.key, entry.vertex, entry.fragment);
}

const std::string& getDistanceFieldDefines()
{
    static const std::string defines = [] {
        const GLubyte* renderer = gl().getString(GL_RENDERER);
        const bool avoid
            = renderer && std::string(reinterpret_cast<const char*>(renderer)) == "NVIDIA Tegra 3";
        return std::string(avoid ? "#define AVOID_FWIDTH\n" : "");
    }();
    return defines;
}

void registerFrameworkPrograms()
{
    using namespace shaders;
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (!cache)
        return;
    const std::string derivatives = "\n#ifdef GL_OES_standard_derivatives \n#extension "
                                    "GL_OES_standard_derivatives : enable \n#endif\n\n";
    cache->addProgramWithByteArrays("CVShaderGrayScale", positionTextureColorNoMvpVert, grayScaleFrag);
    cache->addProgramWithByteArrays(
        "CVShaderGrayScaleETC1", etcPositionTextureColorNoMvpVert, grayScaleEtcFrag);
    cache->addProgramWithByteArrays("CVShaderDistanceField", distanceFieldVert, distanceFieldFrag,
        getDistanceFieldDefines(), derivatives);
    cache->addProgramWithByteArrays("CVShaderDistanceFieldOutline", distanceFieldOutlineVert,
        distanceFieldFrag, getDistanceFieldDefines(), derivatives);
    cache->addProgramWithByteArrays("CVShaderDistanceFieldFont", distanceFieldVert, distanceFieldFontFrag);
    cache->addProgramWithByteArrays(
        "CVShaderDistanceFieldFontStroke", distanceFieldFontStrokeVert, distanceFieldFontStrokeFrag);
    cache->addProgramWithByteArrays("CVShaderMaskTransition", positionTextureColorVert, maskTransitionFrag);
    cache->addProgramWithByteArrays("CVShaderOutline", outlineVert, outlineFrag);
    cache->addProgramWithByteArrays("CVShaderOutlineETC1", outlineVert, outlineEtcFrag);
    cache->addProgramWithByteArrays(
        "CVShaderPeriodicColorAdjust", periodicColorAdjustVert, periodicColorAdjustFrag);
    cache->addProgramWithByteArrays(
        "CVShaderPeriodicColorAdjustETC1", periodicColorAdjustVert, periodicColorAdjustEtcFrag);
}

} // namespace kiln
