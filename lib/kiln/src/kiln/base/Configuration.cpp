#include "kiln/base/Configuration.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/platform/FileUtils.h"

#include <GL/glew.h>

#include <cstring>

namespace kiln {

namespace {

Configuration* s_sharedConfiguration = nullptr;

const char* glString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

} // namespace

Configuration* Configuration::getInstance()
{
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance()
{
    if (s_sharedConfiguration) {
        s_sharedConfiguration->release();
        s_sharedConfiguration = nullptr;
    }
}

Configuration::Configuration()
    : _loadedEvent(new EventCustom("config_file_loaded"))
{
}

Configuration::~Configuration()
{
    _loadedEvent->release();
}

bool Configuration::init()
{
    _valueDict["kiln.version"] = Value(kilnVersion());
    _valueDict["kiln.compiled_with_profiler"] = Value(false);
    _valueDict["kiln.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["kiln.build_type"] = Value("RELEASE");
    return true;
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    return _glExtensions && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second;
}

void Configuration::setValue(const std::string& key, const Value& value)
{
    _valueDict[key] = value;
}

std::string Configuration::getString(const std::string& key, const std::string& defaultValue) const
{
    auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second.asString();
}

double Configuration::getNumber(const std::string& key, double defaultValue) const
{
    auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second.asDouble();
}

bool Configuration::getBool(const std::string& key, bool defaultValue) const
{
    auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second.asBool();
}

std::string Configuration::getInfo() const
{
    return Value(_valueDict).getDescription();
}

void Configuration::gatherGPUInfo()
{
    _valueDict["gl.vendor"] = Value(glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(glString(GL_VERSION));

    // The string stays owned by the GL context, which outlives the configuration's use
    // of it; a core-profile context has no single extension string.
    _glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    _maxTextureSize = value;
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);

    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    _maxTextureUnits = value;
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _valueDict["gl.supports_ETC1"] = Value(_supportsETC1);

    _supportsS3TC = checkForGLExtension("GL_EXT_texture_compression_s3tc")
        || checkForGLExtension("GL_ANGLE_texture_compression_dxt5");
    _valueDict["gl.supports_S3TC"] = Value(_supportsS3TC);

    _supportsATITC = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    _valueDict["gl.supports_ATITC"] = Value(_supportsATITC);

    _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    _valueDict["gl.supports_PVRTC"] = Value(_supportsPVRTC);

    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(true);

    _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA8888");
    _valueDict["gl.supports_BGRA8888"] = Value(_supportsBGRA8888);

    _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    _valueDict["gl.supports_discard_framebuffer"] = Value(_supportsDiscardFramebuffer);

    // The renderer and the texture atlas have no vertex-array-object paths on the
    // desktop, so the capability stays off even where the driver offers it.
    _supportsShareableVAO = false;
    _valueDict["gl.supports_vertex_array_object"] = Value(false);

    _supportsOESMapBuffer = checkForGLExtension("GL_OES_mapbuffer");
    _valueDict["gl.supports_OES_map_buffer"] = Value(_supportsOESMapBuffer);

    _supportsOESDepth24 = checkForGLExtension("GL_OES_depth24");
    _valueDict["gl.supports_OES_depth24"] = Value(_supportsOESDepth24);

    _supportsOESPackedDepthStencil = checkForGLExtension("GL_OES_packed_depth_stencil");
    _valueDict["gl.supports_OES_packed_depth_stencil"] = Value(_supportsOESPackedDepthStencil);

    _supportsOESStandardDerivatives = checkForGLExtension("GL_OES_standard_derivatives");
    _valueDict["gl.supports_OES_standard_derivatives"] = Value(_supportsOESStandardDerivatives);
}

void Configuration::loadConfigFile(const std::string& filename)
{
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(filename);

    auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP)
        return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto format = meta.find("format");
    if (format == meta.end() || format->second.asInt() != 1)
        return;
    auto data = dict.find("data");
    if (data == dict.end() || data->second.getType() != Value::Type::MAP)
        return;

    for (const auto& [key, value] : data->second.asValueMap())
        _valueDict.emplace(key, value);

    const struct {
        const char* key;
        int* field;
    } integers[] = {
        { "kiln.3d.max_dir_light_in_shader", &_maxDirLightInShader },
        { "kiln.3d.max_point_light_in_shader", &_maxPointLightInShader },
        { "kiln.3d.max_spot_light_in_shader", &_maxSpotLightInShader },
        { "kiln.3d.animate_quality", &_animate3DQuality },
    };
    for (const auto& entry : integers) {
        auto it = _valueDict.find(entry.key);
        if (it == _valueDict.end())
            _valueDict[entry.key] = Value(*entry.field);
        else
            *entry.field = it->second.asInt();
    }

    Director::getInstance()->getEventDispatcher()->dispatchEvent(_loadedEvent);
}

} // namespace kiln
